/*
 * Turns an RGBA picture back into palette indexes by exact colour match. First it builds a map,
 * once, from each palette colour to every index that holds it. Colours are widened from 6 to 8
 * bits per component and packed as 0xRRGGBB. Then each pixel is looked up in the map, and the
 * first pixel that is not opaque or has no match stops the conversion with a ToolError.
 */
#include "tools/art/colour_match.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/picture/palette.h"
#include "tools/tool_error.h"

namespace art {

Canvas matchColours(const RgbaPicture& picture, const Palette& palette, const std::optional<Canvas>& model) {
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> byColour;
    for (int i = 0; i < 256; ++i) {
        std::uint32_t rgb = (std::uint32_t{widenComponent(palette[i].r)} << 16) |
                            (std::uint32_t{widenComponent(palette[i].g)} << 8) | widenComponent(palette[i].b);
        // Indexes that share a colour are collected in ascending order, so front() is the lowest
        // of them.
        byColour[rgb].push_back(static_cast<std::uint8_t>(i));
    }
    bool sameSize = model && model->width == picture.width && model->height == picture.height;
    Canvas out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            char where[96];
            if (p[3] != 255) {
                std::snprintf(where, sizeof where, "pixel (%d, %d) is not opaque (alpha %d)", x, y, p[3]);
                throw ToolError(where);
            }
            auto found = byColour.find((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
            if (found == byColour.end()) {
                std::snprintf(where, sizeof where, "pixel (%d, %d) has colour #%02x%02x%02x, which is not in the palette",
                              x, y, p[0], p[1], p[2]);
                throw ToolError(where);
            }
            std::uint8_t index = found->second.front();
            // The palette gives indexes 2, 13 and 14 the same colour, so their list is [2, 13,
            // 14]. A model pixel of 14 keeps 14, and any other model value gives 2.
            if (sameSize && found->second.size() > 1)
                for (std::uint8_t candidate : found->second)
                    if (candidate == model->at(x, y)) index = candidate;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = index;
        }
    return out;
}

}  // namespace art

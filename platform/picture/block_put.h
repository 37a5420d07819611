// The one block put: an ImageBlock onto a picture of palette indexes. The
// screen's putBlock uses it on the frame buffer, kvtool on its whole-map
// pictures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/picture/image_block.h"
#include "platform/pc/pc.h"

// Puts the block with its top-left corner at (x, y) on a width x height
// picture held row by row, replacing every pixel under it (colour 0 included).
// The block is cut to the picture and to the pixels its buffer really holds.
// Returns the rectangle written; empty when nothing was.
inline ScreenRect putBlockOn(std::span<std::uint8_t> picture, int width, int height, int x, int y,
                             ConstWordBuffer block) {
    const int w = blockWidth(block);
    int h = blockHeight(block);
    auto pixels = blockPixels(block);
    if (w == 0 || picture.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(height, 0)))
        return {};
    // (the division only when the header claims more than the buffer holds:
    // it would be the dearest instruction of a tile put)
    if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > pixels.size())
        h = static_cast<int>(pixels.size() / static_cast<std::size_t>(w));
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width);
    const int firstRow = std::max(0, -y), endRow = std::min(h, height - y);
    if (x0 >= x1 || firstRow >= endRow) return {};
    const std::uint8_t* src = pixels.data() + static_cast<std::ptrdiff_t>(firstRow) * w + (x0 - x);
    std::uint8_t* dst = picture.data() + static_cast<std::ptrdiff_t>(y + firstRow) * width + x0;
    const int rows = endRow - firstRow;
    // A tile's row copied with its width known at compile time is a couple of
    // moves instead of a library call: a view redraw is 2,646 such rows.
    if (x1 - x0 == 20 && w == 20) {
        for (int r = 0; r < rows; ++r, src += 20, dst += width) std::memcpy(dst, src, 20);
    } else {
        for (int r = 0; r < rows; ++r, src += w, dst += width) std::memcpy(dst, src, static_cast<std::size_t>(x1 - x0));
    }
    return {x0, y + firstRow, x1, y + endRow};
}

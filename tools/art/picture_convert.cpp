/*
 * Converts between resource files that hold pictures and single canvases, in both directions.
 * layoutFor picks a layout from the file name; pictureOfFile unwraps the resource data and then
 * copies a raw screen, decodes one image block, or decodes each fixed-size slot into one cell of a
 * grid. fileOfPicture reverses this: it cuts the grid back into slot blocks, pads each slot, and
 * wraps the bytes with makeResourceFile. Both directions place slot s at column s % columns and
 * row s / columns, so a picture taken out and put back keeps its slots in order.
 */
#include "tools/art/picture_convert.h"

#include <algorithm>
#include <cctype>

#include "kit/resource_file.h"
#include "kit/resources.h"
#include "platform/host/file_system.h"
#include "platform/pc/pc.h"
#include "tools/art/data_reading.h"
#include "tools/tool_error.h"

namespace art {

namespace {

std::string lowerBaseName(const std::string& path) {
    std::string base = fileNameOf(path);
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which the standard leaves undefined.
    for (char& ch : base) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return base;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first, so the subtraction cannot wrap round when the tail is longer than
    // the string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

PictureLayout layoutFor(const std::string& fileName) {
    std::string name = lowerBaseName(fileName);
    // The tiles form a grid of 7 columns of 20 x 21 cells, each read from a slot of TileSlotWords
    // words.
    if (name == "kvashape.ary") return {PictureLayout::Slots, TileCount, TileSlotWords * 2, 7, 20, 21};
    if (name == "gchars.ary") return {PictureLayout::Slots, GlyphCount, GlyphSlotWords * 2, 11, 6, 6};
    // Three 460-byte slots in one column: rows = (3 + 1 - 1) / 1 = 3, so the grid is 38 x 36.
    if (name == "lsbuts.ary") return {PictureLayout::Slots, 3, 460, 1, 38, 12};
    if (endsWith(name, ".gra")) return {PictureLayout::Screen, 1, ScreenBytes, 1, ScreenWidth, ScreenHeight};
    // The default layout is Single: one picture and no slot size.
    if (endsWith(name, ".ary") || endsWith(name, ".box")) return {};
    throw ToolError(fileName + " is not a picture file (.ary, .box or .gra)");
}

Canvas pictureOfFile(const std::string& fileName, const std::vector<std::uint8_t>& file) {
    PictureLayout layout = layoutFor(fileName);
    auto data = resourceData(file, fileName);
    switch (layout.kind) {
        case PictureLayout::Screen: {
            // Bytes past the first ScreenBytes are ignored here; fileOfPicture keeps them when
            // given a model.
            if (data.size() < static_cast<std::size_t>(ScreenBytes))
                throw ToolError(fileName + " holds less than a whole screen");
            Canvas c(ScreenWidth, ScreenHeight);
            std::copy_n(data.begin(), ScreenBytes, c.pixels.begin());
            return c;
        }
        case PictureLayout::Single: {
            Canvas c = Canvas::fromImageBlock(data);
            // A width of 0 is how fromImageBlock's result is taken to mean the block did not
            // decode.
            if (c.width == 0) throw ToolError(fileName + " does not hold a whole picture");
            return c;
        }
        case PictureLayout::Slots: break;
    }
    // Rows round up: 44 slots in 11 columns gives (44 + 10) / 11 = 4 rows, and 45 slots would give
    // 5, leaving the spare cells blank.
    int rows = (layout.slots + layout.columns - 1) / layout.columns;
    Canvas grid(layout.columns * layout.cellWidth, rows * layout.cellHeight);
    for (int s = 0; s < layout.slots; ++s) {
        std::size_t start = static_cast<std::size_t>(s) * layout.slotBytes;
        // Each slot must lie wholly inside the data before subspan is taken; bytes past the last
        // slot are not read.
        if (data.size() < start + layout.slotBytes)
            throw ToolError(fileName + " has fewer than " + std::to_string(layout.slots) + " slots");
        Canvas cell = Canvas::fromImageBlock(std::span(data).subspan(start, layout.slotBytes));
        // Every slot must hold exactly one cell's size, so fileOfPicture can cut the grid back at
        // the same places; the message counts slots from 1.
        if (cell.width != layout.cellWidth || cell.height != layout.cellHeight)
            throw ToolError(fileName + ": slot " + std::to_string(s + 1) + " holds " +
                                     sizeText(cell.width, cell.height) + ", expected " +
                                     sizeText(layout.cellWidth, layout.cellHeight));
        grid.blit(cell, (s % layout.columns) * layout.cellWidth, (s / layout.columns) * layout.cellHeight);
    }
    return grid;
}

std::vector<std::uint8_t> fileOfPicture(const std::string& fileName, const Canvas& picture,
                                        const std::optional<std::vector<std::uint8_t>>& like) {
    PictureLayout layout = layoutFor(fileName);
    // Without a model, screen files get ScreenSegment and every other file segment 0; the offset
    // is 0 for all.
    std::uint16_t segment = layout.kind == PictureLayout::Screen ? ScreenSegment : 0, offset = 0;
    std::vector<std::uint8_t> old;
    // The model supplies the header's segment and offset and, in old, the bytes used for slot
    // padding and for the tail.
    if (like) {
        auto header = parseResourceHeader(*like);
        if (!header) throw ToolError("the model file is not a resource file");
        segment = header->segment;
        offset = header->offset;
        old = resourceData(*like, "the model file");
    }

    std::vector<std::uint8_t> data;
    switch (layout.kind) {
        case PictureLayout::Screen:
            if (picture.width != ScreenWidth || picture.height != ScreenHeight)
                throw ToolError("a screen picture must be 320x200, not " +
                                         sizeText(picture.width, picture.height));
            // A screen is stored as raw pixels, with no image-block header.
            data = picture.pixels;
            break;
        case PictureLayout::Single:
            data = picture.imageBlock();
            break;
        case PictureLayout::Slots: {
            int rows = (layout.slots + layout.columns - 1) / layout.columns;
            if (picture.width != layout.columns * layout.cellWidth || picture.height != rows * layout.cellHeight)
                throw ToolError(fileName + " needs a " +
                                         sizeText(layout.columns * layout.cellWidth, rows * layout.cellHeight) +
                                         " picture, not " + sizeText(picture.width, picture.height));
            for (int s = 0; s < layout.slots; ++s) {
                auto block = picture
                                 .crop((s % layout.columns) * layout.cellWidth,
                                       (s / layout.columns) * layout.cellHeight, layout.cellWidth, layout.cellHeight)
                                 .imageBlock();
                // A slot's spare bytes past its picture come from the model, else zero.
                std::size_t slotStart = static_cast<std::size_t>(s) * layout.slotBytes;
                // Pads the block to the slot size, from the model's byte at the same file
                // position, else with 0.
                for (std::size_t k = block.size(); k < static_cast<std::size_t>(layout.slotBytes); ++k)
                    block.push_back(slotStart + k < old.size() ? old[slotStart + k] : 0);
                data.insert(data.end(), block.begin(), block.end());
            }
            break;
        }
    }
    // When the model's data run longer, their tail is appended. For example, a model with 30 bytes
    // past its last slot gives a file whose last 30 data bytes are those same bytes.
    if (old.size() > data.size()) data.insert(data.end(), old.begin() + static_cast<long>(data.size()), old.end());
    // Data longer than 0xFFFF bytes are refused before a resource file is made.
    if (data.size() > 0xFFFF) throw ToolError("the picture is too large for a resource file");
    return makeResourceFile(data, segment, offset);
}

}  // namespace art

/*
 * Lays out every picture of a data folder, each with a label, on one sheet. The labelling font is
 * cut from the folder's own gchars.ary. Each file is read and turned into a canvas, and the
 * palette, tiles and minimap colours are drawn as charts. A shelf layout then places the items
 * left to right and sets the sheet's height from the last shelf.
 */
#include "tools/art/contact_sheet.h"

#include <algorithm>
#include <array>
#include <vector>

#include "kit/font.h"
#include "platform/host/little_endian.h"
#include "tools/art/colours.h"
#include "tools/art/data_reading.h"
#include "tools/art/picture_convert.h"

namespace art {

namespace {

// Pictures and labels share this scale, so each label glyph takes 12 x 12 pixels.
constexpr int Scale = 2;
constexpr int SheetWidth = 1360;
constexpr int Gap = 16;
constexpr std::uint8_t SheetBackground = colour::Deep;

// The folder's font, drawn with its ink only (colour 0 left out).
struct DataFont {
    std::vector<Canvas> glyphs;  // glyph g at g - 1

    explicit DataFont(const std::string& folder) {
        Canvas grid = pictureOfFile("gchars.ary", readBytes(folder + "/gchars.ary"));
        // The glyphs are cut from a grid 11 wide. Entry 12, which is glyph 13, comes from (6, 6).
        for (int g = 0; g < 44; ++g) glyphs.push_back(grid.crop((g % 11) * 6, (g / 11) * 6, 6, 6));
    }
    void draw(Canvas& c, int x, int y, std::string text) const {
        for (char ch : text) {
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
            int g = glyphIndex(ch);
            // Characters with glyph number 0 are skipped and take no space.
            if (g == 0) continue;
            c.blitKeyed(glyphs[g - 1].scaled(Scale), x, y, colour::Background);
            x += 6 * Scale;
        }
    }
    // Every character counts here, skipped ones too, so this can be wider than what draw puts
    // down.
    static int width(const std::string& text) { return static_cast<int>(text.size()) * 6 * Scale; }
};

struct Item {
    std::string label;
    Canvas picture;
};

// One doubled glyph plus 4 pixels of space: 16.
constexpr int LabelHeight = 6 * Scale + 4;

Canvas paletteSwatches(const DataFont& font) {
    // Row labels are at most three digits, which fit in four cells. Each swatch is 20 pixels
    // square, leaving a 2-pixel gap before the next.
    const int cell = 22, labelWidth = 4 * 6 * Scale;
    Canvas c(labelWidth + 16 * cell, 16 * cell, SheetBackground);
    for (int row = 0; row < 16; ++row) {
        font.draw(c, 0, row * cell + 5, std::to_string(row * 16));
        for (int col = 0; col < 16; ++col) {
            int x = labelWidth + col * cell, y = row * cell;
            c.fill(x, y, x + cell - 3, y + cell - 3, static_cast<std::uint8_t>(row * 16 + col));
        }
    }
    return c;
}

Canvas tileChart(const DataFont& font, const Canvas& tiles) {
    const char* const names[5] = {"OPEN", "WOODS", "ROUGH", "WATER", "TOWN"};
    // kvashape.ary holds 7 levels across and 5 types down, each tile 20 x 21. Doubled, the tiles
    // sit 46 pixels apart across and 48 down.
    const int left = 6 * 6 * Scale, pitchX = 20 * Scale + 6, pitchY = 21 * Scale + 6, top = LabelHeight;
    Canvas c(left + 7 * pitchX, top + 5 * pitchY, SheetBackground);
    for (int l = 0; l < 7; ++l) font.draw(c, left + l * pitchX + 14, 0, std::to_string(l));
    for (int t = 0; t < 5; ++t) {
        font.draw(c, 0, top + t * pitchY + 14, names[t]);
        for (int l = 0; l < 7; ++l)
            c.blit(tiles.crop(l * 20, t * 21, 20, 21).scaled(Scale), left + l * pitchX, top + t * pitchY);
    }
    return c;
}

Canvas minimapChips(const std::vector<std::uint8_t>& data) {
    const int chip = 12;
    Canvas c(7 * chip, 5 * chip, SheetBackground);
    // This stops early when the data runs short. Word k goes to row k / 7, column k % 7, so word 9
    // lands at row 1, column 2.
    for (int k = 0; k < 35 && 2 * k + 1 < static_cast<int>(data.size()); ++k) {
        int colourIndex = readWordLE(&data[2 * k]) & 0xFF;
        int t = k / 7, l = k % 7;
        c.fill(l * chip, t * chip, l * chip + chip - 2, t * chip + chip - 2, static_cast<std::uint8_t>(colourIndex));
    }
    return c;
}

}  // namespace

Canvas makeContactSheet(const std::string& dataFolder) {
    DataFont font(dataFolder);
    auto picture = [&](const std::string& name) { return pictureOfFile(name, readBytes(dataFolder + "/" + name)); };

    std::vector<Item> items;
    items.push_back({"KVMATITL.GRA", picture("kvmatitl.gra").scaled(Scale)});
    items.push_back({"KVMASHP1.DAT", paletteSwatches(font)});
    items.push_back({"KVASHAPE.ARY", tileChart(font, picture("kvashape.ary"))});
    items.push_back({"MMCLRS.CLR",
                     minimapChips(resourceData(readBytes(dataFolder + "/mmclrs.clr"), "mmclrs.clr")).scaled(Scale)});
    items.push_back({"MMENU.ARY", picture("mmenu.ary").scaled(Scale)});
    items.push_back({"OMENU.ARY", picture("omenu.ary").scaled(Scale)});
    items.push_back({"DISKBOX.ARY", picture("diskbox.ary").scaled(Scale)});
    // lsbuts.ary stacks three 38 x 12 buttons, and each is shown as its own item.
    Canvas buttons = picture("lsbuts.ary");
    for (int k = 0; k < 3; ++k)
        items.push_back({"LSBUTS " + std::to_string(k + 1), buttons.crop(0, k * 12, 38, 12).scaled(Scale)});
    items.push_back({"EBUTTON.ARY", picture("ebutton.ary").scaled(Scale)});
    for (const char* box : {"rzmap.box", "cmap.box", "exitp.box", "credits.box", "tentry.box", "oops.box",
                            "overwrit.box"}) {
        std::string label = box;
        for (char& ch : label) ch = static_cast<char>(ch - ('a' <= ch && ch <= 'z' ? 32 : 0));
        items.push_back({label, picture(box).scaled(Scale)});
    }
    items.push_back({"SMALLEND.ARY", picture("smallend.ary").scaled(Scale)});
    items.push_back({"LARGEEND.ARY", picture("largeend.ary").scaled(Scale)});
    items.push_back({"MAPPLAQ1.BOX", picture("mapplaq1.box").scaled(Scale)});
    items.push_back({"MAPPLAQ2.BOX", picture("mapplaq2.box").scaled(Scale)});
    items.push_back({"GCHARS.ARY", picture("gchars.ary").scaled(2 * Scale)});

    // Shelves: items left to right, a new shelf when the width runs out.
    struct Placed {
        int x, y;
    };
    std::vector<Placed> places;
    int x = Gap, y = Gap, shelfHeight = 0;
    for (const Item& item : items) {
        int w = std::max(item.picture.width, DataFont::width(item.label));
        int h = LabelHeight + item.picture.height;
        // A shelf that is still empty always takes the item, so an item wider than the sheet gets
        // a shelf of its own and is clipped.
        if (x + w + Gap > SheetWidth && x > Gap) {
            x = Gap;
            y += shelfHeight + Gap;
            shelfHeight = 0;
        }
        places.push_back({x, y});
        x += w + Gap;
        shelfHeight = std::max(shelfHeight, h);
    }
    // The height is known only after the layout: the last shelf's top, plus its height, plus a
    // bottom gap.
    Canvas sheet(SheetWidth, y + shelfHeight + Gap, SheetBackground);
    for (std::size_t i = 0; i < items.size(); ++i) {
        font.draw(sheet, places[i].x, places[i].y, items[i].label);
        sheet.blit(items[i].picture, places[i].x, places[i].y + LabelHeight);
    }
    return sheet;
}

}  // namespace art

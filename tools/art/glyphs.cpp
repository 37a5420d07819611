/*
 * Holds the 44 glyph shapes as text rows and uses them in two ways: scaled lettering painted onto
 * pictures, and the gchars.ary resource. Characters map to glyph numbers through glyphIndex, with
 * lower case first lifted to capitals, and number 0 means no glyph and is skipped. Drawing fills a
 * scale x scale square for each ink pixel and advances GlyphPitch x scale per drawn character.
 */
#include "tools/art/glyphs.h"

#include <array>

#include "kit/font.h"
#include "kit/resources.h"
#include "tools/art/colours.h"

namespace art {

namespace {

using GlyphRows = std::array<const char*, 5>;

// Glyphs 1..44 in the font's order. Ink is 5 x 5; the sixth column and row stay
// blank so that text set at the 6-pixel pitch keeps its gaps, and so that the
// entry field's cursor line can wipe the bottom row without eating any ink.
const GlyphRows shapes[GlyphCount] = {
    {".###.", "#...#", "#####", "#...#", "#...#"},  // A
    {"####.", "#...#", "####.", "#...#", "####."},  // B
    {".####", "#....", "#....", "#....", ".####"},  // C
    {"####.", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "####.", "#....", "#####"},  // E
    {"#####", "#....", "####.", "#....", "#...."},  // F
    {".####", "#....", "#..##", "#...#", ".###."},  // G
    {"#...#", "#...#", "#####", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "###..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#...#", "#...#"},  // M
    {"#...#", "##..#", "#.#.#", "#..##", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "####.", "#....", "#...."},  // P
    {".###.", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "####.", "#..#.", "#...#"},  // R
    {".####", "#....", ".###.", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#.#.#", "##.##", "#...#"},  // W
    {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // X
    {"#...#", ".#.#.", "..#..", "..#..", "..#.."},  // Y
    {"#####", "...#.", "..#..", ".#...", "#####"},  // Z
    {".###.", "#..##", "#.#.#", "##..#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", ".###."},  // 1
    {"####.", "....#", ".###.", "#....", "#####"},  // 2
    {"####.", "....#", ".###.", "....#", "####."},  // 3
    {"#..#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "####."},  // 5
    {".###.", "#....", "####.", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", "..#.."},  // 7
    {".###.", "#...#", ".###.", "#...#", ".###."},  // 8
    {".###.", "#...#", ".####", "....#", ".###."},  // 9
    {".....", ".....", ".....", ".....", "..#.."},  // .
    {".....", ".....", ".....", "..#..", ".#..."},  // ,
    {"..#..", "..#..", ".....", ".....", "....."},  // '
    {".....", ".....", ".###.", ".....", "....."},  // -
    {".....", "..#..", ".....", "..#..", "....."},  // :
    {"..#..", "..#..", "..#..", ".....", "..#.."},  // !
    {".###.", "#...#", "..##.", ".....", "..#.."},  // ?
    {".....", ".....", ".....", ".....", "....."},  // space
};

int glyphFor(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return glyphIndex(c);
}

}  // namespace

bool glyphInk(int g, int x, int y) {
    // Column or row 5 (the blank gap), and any glyph number outside 1..GlyphCount, read as no ink.
    if (g < 1 || g > GlyphCount || x < 0 || x > 4 || y < 0 || y > 4) return false;
    return shapes[g - 1][y][x] == '#';
}

int labelWidth(std::string_view text, int scale) {
    int cells = 0;
    for (char c : text)
        if (glyphFor(c) > 0) ++cells;
    // The last glyph's blank column is dropped: two glyphs at scale 2 give (2 x 6 - 1) x 2 = 22
    // pixels.
    return cells == 0 ? 0 : (cells * GlyphPitch - 1) * scale;
}

void drawLabel(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t ink, int scale) {
    for (char c : text) {
        int g = glyphFor(c);
        if (g == 0) continue;
        // At scale 2, the ink at column 3, row 1 fills x+6..x+7, y+2..y+3.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col)
                if (glyphInk(g, col, row))
                    canvas.fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                y + row * scale + scale - 1, ink);
        // Only drawn glyphs advance the pen, which matches the cell count in labelWidth.
        x += GlyphPitch * scale;
    }
}

void drawLabelCentred(Canvas& canvas, int cx, int y, std::string_view text, std::uint8_t ink, int scale) {
    // Integer halving puts an odd width's extra pixel right of cx: width 29 starts at cx - 14.
    drawLabel(canvas, cx - labelWidth(text, scale) / 2, y, text, ink, scale);
}

DataFile makeFontFile() {
    std::vector<std::uint8_t> data;
    for (int g = 1; g <= GlyphCount; ++g) {
        // Each glyph gets a full 6 x 6 cell on colour 0, so its blank column and row are stored
        // with it.
        Canvas cell(GlyphPitch, GlyphPitch, colour::Background);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 5; ++col)
                if (glyphInk(g, col, row)) cell.set(col, row, colour::Text);
        auto block = cell.imageBlock();
        // Resizing to GlyphSlotWords words gives every glyph the same slot size. Glyph g therefore
        // starts (g - 1) x GlyphSlotWords x 2 bytes into the data.
        block.resize(GlyphSlotWords * 2, 0);
        data.insert(data.end(), block.begin(), block.end());
    }
    // All 44 slots, in font order, sit behind a single resource header.
    return resourceFile("gchars.ary", data);
}

}  // namespace art

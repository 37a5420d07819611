/*
 * Carries out the display services on the emulated PC: text output, palette, and drawing into the
 * 320 by 200 byte-per-pixel frame buffer. In text mode printed characters build pc.textLine,
 * written to standard output a line at a time; in graphics mode they are drawn as 8 by 8 cells on
 * a 40 by 25 grid. Each drawing service writes pc.screen directly, then passes the rectangle it
 * touched to markChanged, so a backend redraws only what changed.
 */
#include "platform/pc/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/picture/block_put.h"
#include "platform/pc/cell_font.h"
#include "platform/pc/line_points.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"

namespace {

void setDefaultPalette() {
    // The adapter's power-on colours: sixteen basic colours, a grey ramp, then
    // hue rings at three intensities. Only entries that the palette file leaves
    // at -1 keep them.
    static const std::uint8_t basic[16][3] = {
        {0, 0, 0},   {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    auto set = [](int i, int r, int g, int b) {
        pc.palette[i * 3] = static_cast<std::uint8_t>(r);
        pc.palette[i * 3 + 1] = static_cast<std::uint8_t>(g);
        pc.palette[i * 3 + 2] = static_cast<std::uint8_t>(b);
    };
    for (int i = 0; i < 16; ++i) set(i, basic[i][0], basic[i][1], basic[i][2]);
    for (int i = 0; i < 16; ++i) {
        // The grey ramp spans 0 to 63 in sixteen steps: i 1 gives 4, i 15 gives 63.
        int v = (i * 63 + 7) / 15;
        set(16 + i, v, v, v);
    }
    int index = 32;
    const int levels[3][2] = {{0, 63}, {31, 63}, {45, 63}};  // low and high component per ring
    for (int ring = 0; ring < 9 && index < 248; ++ring) {
        // Rings 0 to 2 are full strength, 3 to 5 two thirds, 6 to 8 one third: ring 4 scales 31
        // and 63 to 20 and 42. Nine rings of 24 end exactly at 248.
        int lo = levels[ring % 3][0] * (3 - ring / 3) / 3, hi = levels[ring % 3][1] * (3 - ring / 3) / 3;
        for (int h = 0; h < 24 && index < 248; ++h) {
            // Each ring runs six segments of four steps; up climbs from lo toward hi and down
            // falls back, so with lo 0 and hi 63 step 2 gives up 31 and down 32.
            int seg = h / 4, step = h % 4;
            int up = lo + (hi - lo) * step / 4, down = hi - (hi - lo) * step / 4;
            int r = 0, g = 0, b = 0;
            switch (seg) {
                case 0: r = hi; g = lo; b = up; break;
                case 1: r = down; g = lo; b = hi; break;
                case 2: r = lo; g = up; b = hi; break;
                case 3: r = lo; g = hi; b = down; break;
                case 4: r = up; g = hi; b = lo; break;
                default: r = hi; g = down; b = lo; break;
            }
            set(index++, r, g, b);
        }
    }
    while (index < 256) set(index++, 0, 0, 0);
}

void flushTextLine() {
    std::cout << pc.textLine << '\n' << std::flush;
    pc.textLine.clear();
    pc.textColumn = 1;
}

// Text past column 40 wraps to the next row, and a row past 24 is held at 24, so later text
// overwrites the bottom row instead of scrolling.
void putCell(unsigned char c) {
    if (pc.cellColumn >= 40) {
        pc.cellColumn = 0;
        ++pc.cellRow;
    }
    if (pc.cellRow >= 25) pc.cellRow = 24;
    auto glyph = cellGlyph(c);
    int x0 = pc.cellColumn * 8, y0 = pc.cellRow * 8;
    // Bit 7 of a glyph row is the cell's leftmost pixel; set bits paint colour 15 and clear ones
    // 0, so the whole cell is repainted.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            pc.screen[(y0 + row) * ScreenWidth + x0 + col] = (glyph[row] & (0x80 >> col)) ? 15 : 0;
    ++pc.cellColumn;
    markChanged(x0, y0, x0 + 8, y0 + 8);
}

inline void plot(int x, int y, int colour) {
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
        pc.screen[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour);
}

}  // namespace

void setGraphicsMode() {
    pc.graphicsMode = true;
    pc.screen.fill(0);
    setDefaultPalette();
    pc.cellRow = pc.cellColumn = 0;
    markScreenChanged();
    backendModeChanged(true);
}

void setTextMode() {
    if (!pc.textLine.empty()) flushTextLine();
    bool was = pc.graphicsMode;
    pc.graphicsMode = false;
    pc.textColumn = 1;
    if (was) backendModeChanged(false);
}

// Red sits in bits 0 to 7, green in 8 to 15 and blue above, each 0 to 63: 0x012A15 sets red 21,
// green 42, blue 1. -1 leaves the entry alone.
void setPaletteEntry(int index, std::int32_t packed) {
    if (packed == -1) return;
    std::int32_t r = packed & 0xFF, g = (packed >> 8) & 0xFF, b = packed >> 16;
    if (index < 0 || index > 255 || packed < 0 || r > 63 || g > 63 || b > 63)
        throw ProgramError("Illegal function call", "palette entry " + std::to_string(index));
    pc.palette[index * 3] = static_cast<std::uint8_t>(r);
    pc.palette[index * 3 + 1] = static_cast<std::uint8_t>(g);
    pc.palette[index * 3 + 2] = static_cast<std::uint8_t>(b);
    markScreenChanged();  // every pixel of that index looks different now
}

void clearScreen() {
    if (pc.graphicsMode) {
        pc.screen.fill(0);
        pc.cellRow = pc.cellColumn = 0;
        markScreenChanged();
    } else {
        pc.textLine.clear();
        pc.textColumn = 1;
    }
}

void printText(std::string_view text) {
    for (char c : text) {
        if (pc.graphicsMode) {
            putCell(static_cast<unsigned char>(c));
        } else {
            pc.textLine.push_back(c);
            ++pc.textColumn;
        }
    }
}

// At the bottom row the cell cursor stays on row 24, so the next line overwrites it.
void printLine(std::string_view text) {
    printText(text);
    if (pc.graphicsMode) {
        pc.cellColumn = 0;
        if (pc.cellRow < 24) ++pc.cellRow;
    } else {
        flushTextLine();
    }
}

// Columns are 1-based; a target left of the cursor starts a new line first. In text mode at column
// 10, tabTo(5) writes the line and pads four spaces.
void tabTo(int column) {
    if (pc.graphicsMode) {
        int target = std::clamp(column, 1, 40) - 1;
        if (pc.cellColumn > target) {
            pc.cellColumn = 0;
            if (pc.cellRow < 24) ++pc.cellRow;
        }
        while (pc.cellColumn < target) putCell(' ');
        return;
    }
    column = std::clamp(column, 1, 80);
    if (pc.textColumn > column) flushTextLine();
    while (pc.textColumn < column) printText(" ");
}

// Offset is a byte index and bytes past the buffer's end are dropped. Offset 330 with 20 bytes
// marks x 10 to 30 of row 1; a run over several rows marks those rows full width.
void writeScreen(int offset, std::span<const std::uint8_t> bytes) {
    if (offset < 0 || offset >= ScreenBytes) return;
    std::size_t count = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(ScreenBytes - offset));
    if (count == 0) return;
    std::copy_n(bytes.begin(), count, pc.screen.begin() + offset);
    const int first = offset / ScreenWidth, last = (offset + static_cast<int>(count) - 1) / ScreenWidth;
    if (first == last) markChanged(offset % ScreenWidth, first, offset % ScreenWidth + static_cast<int>(count), first + 1);
    else markChanged(0, first, ScreenWidth, last + 1);
}

void putBlock(int x, int y, ConstWordBuffer block) {
    const ScreenRect written = putBlockOn(pc.screen, ScreenWidth, ScreenHeight, x, y, block);
    if (!written.empty()) markChanged(written.x1, written.y1, written.x2, written.y2);
}

// Corners may come in either order and are inclusive; the header holds width times 8 (10 pixels
// give 80) and height, and copying stops when the buffer is full. Pixels off the screen read as 0.
void getBlock(int x1, int y1, int x2, int y2, WordBuffer block) {
    if (block.size() < 2) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    block[0] = static_cast<std::int16_t>(std::min(w * 8, 32767));
    block[1] = static_cast<std::int16_t>(std::min(h, 32767));
    auto pixels = blockPixels(block);
    std::size_t i = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col, ++i) {
            if (i >= pixels.size()) return;
            pixels[i] = screenPixel(x1 + col, y1 + row);
        }
}

// The bounding box is marked before clipping; markChanged cuts it to the screen.
void drawLine(int x1, int y1, int x2, int y2, int colour) {
    markChanged(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1);
    forEachLinePoint(x1, y1, x2, y2, [colour](int x, int y) { plot(x, y, colour); });
}

// Corners are inclusive and clipped; a box wholly off the screen draws nothing and marks an empty
// rectangle, which markChanged drops.
void fillBox(int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0); y1 = std::max(y1, 0);
    x2 = std::min(x2, ScreenWidth - 1); y2 = std::min(y2, ScreenHeight - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) pc.screen[y * ScreenWidth + x] = static_cast<std::uint8_t>(colour);
    markChanged(x1, y1, x2 + 1, y2 + 1);
}

// Paints the four-connected region up to border-colour pixels and the screen edges, pixels already
// in the paint colour included; the seen map puts each pixel on the stack at most once.
void floodFill(int x, int y, int paint, int border) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    auto isBorder = [&](int i) { return pc.screen[i] == static_cast<std::uint8_t>(border); };
    int start = y * ScreenWidth + x;
    if (isBorder(start)) return;
    std::vector<std::uint8_t> seen(ScreenBytes, 0);
    std::vector<int> stack{start};
    seen[start] = 1;
    ScreenRect painted{x, y, x + 1, y + 1};
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        pc.screen[i] = static_cast<std::uint8_t>(paint);
        int px = i % ScreenWidth, py = i / ScreenWidth;
        painted = {std::min(painted.x1, px), std::min(painted.y1, py), std::max(painted.x2, px + 1),
                   std::max(painted.y2, py + 1)};
        const int next[4] = {px > 0 ? i - 1 : -1, px < ScreenWidth - 1 ? i + 1 : -1,
                             py > 0 ? i - ScreenWidth : -1, py < ScreenHeight - 1 ? i + ScreenWidth : -1};
        for (int n : next)
            if (n >= 0 && !seen[n] && !isBorder(n)) {
                seen[n] = 1;
                stack.push_back(n);
            }
    }
    markChanged(painted.x1, painted.y1, painted.x2, painted.y2);
}

std::uint8_t screenPixel(int x, int y) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
    return pc.screen[y * ScreenWidth + x];
}

void setWindowCaption(std::string_view text, bool unsaved) {
    if (pc.caption != text) pc.caption = std::string(text);
    pc.captionUnsaved = unsaved;
}

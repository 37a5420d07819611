#include "editor/hex_view.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/map_model.h"
#include "model/hex_geometry.h"
#include "kit/resources.h"
#include "platform/picture/image_block.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"

void drawHex(std::int16_t terrain, std::int16_t level, std::int16_t column, std::int16_t row) {
    auto [x, y] = hexCorner(column, row, viewOrigin.column, viewOrigin.row);
    auto tile = tileBlock(terrain, level);
    if (tile.empty()) {
        // a damaged or never-written cell has no picture: show it empty
        fillBox(x, y, x + HexPitch - 1, y + HexPitch - 1, 0);
        return;
    }
    putBlock(x, y, tile);
}

namespace {

constexpr int TileRows = HexPitch + 1;  // a tile shares its last row with the one below

// The code of a view cell; 0 (no tile) past the grid's edges.
CellCode viewCode(int column, int row) {
    return column >= 1 && column <= GridColumns && row >= 1 && row <= GridRows ? hexMap.at(column, row) : 0;
}

using ViewTiles = std::array<std::array<const std::uint8_t*, ViewRows>, ViewColumns>;

// One screen row of the view: from each of its 14 columns the tile row `row[p]`
// of the tile `cell[p]` (p the column's parity). Copied piece by piece this is
// 28 stores; packed into 16-byte stores it is 18, and a view redraw is bound
// by its stores.
void putViewRow(std::uint8_t* dst, const ViewTiles& tiles, const int cell[2], const int row[2]) {
    const int offset[2] = {row[0] * HexPitch, row[1] * HexPitch};
    auto piece = [&](int i) { return tiles[i][cell[i & 1]] + offset[i & 1]; };
#if defined(__SSE2__)
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    // four pieces (80 bytes) are five 16-byte stores; each store after the
    // first joins the end of one piece to the start of the next
    int i = 0;
    for (; i + 4 <= ViewColumns; i += 4, dst += 80) {
        const std::uint8_t *a = piece(i), *b = piece(i + 1), *c = piece(i + 2), *d = piece(i + 3);
        store(dst, load(a));
        store(dst + 16, _mm_or_si128(_mm_srli_si128(load(a + 4), 12), _mm_slli_si128(load(b), 4)));
        store(dst + 32, _mm_or_si128(_mm_srli_si128(load(b + 4), 8), _mm_slli_si128(load(c), 8)));
        store(dst + 48, _mm_or_si128(_mm_srli_si128(load(c + 4), 4), _mm_slli_si128(load(d), 12)));
        store(dst + 64, load(d + 4));
    }
    static_assert(ViewColumns % 4 == 2, "two pieces after the groups of four");
    // the last two: three stores, the third overlapping the second
    const std::uint8_t *a = piece(i), *b = piece(i + 1);
    store(dst, load(a));
    store(dst + 16, _mm_or_si128(_mm_srli_si128(load(a + 4), 12), _mm_slli_si128(load(b), 4)));
    store(dst + 24, load(b + 4));
#else
    for (int i = 0; i < ViewColumns; ++i, dst += HexPitch) std::memcpy(dst, piece(i), HexPitch);
#endif
}

// The whole view drawn screen row by screen row: each row of the frame buffer
// is written once, left to right, instead of 2,646 short rows scattered down
// the columns. Every pixel ends as the column-by-column, top-to-bottom order
// leaves it: where two tiles of a column share a row, the lower one's. Only for
// the usual tiles (20 x 21) and cells without one (an empty 20 x 20 box); false,
// with nothing drawn, when any tile is otherwise or the view leaves the screen.
bool redrawViewByRows() {
    // a cell without a tile is an empty 20 x 20 box: 20 rows of a blank tile
    static constexpr std::array<std::uint8_t, HexPitch * TileRows> blankTile{};
    // the pixels of every valid code (terrain 1..5, level 0..6, 10 to 56),
    // looked up once for the 126 cells
    std::array<const std::uint8_t*, 50> pixelsOf;
    for (int code = 10; code < 60; ++code) {
        pixelsOf[code - 10] = blankTile.data();
        if (code % 10 > 6) continue;
        auto tile = tileBlock(code / 10, code % 10);
        auto pixels = blockPixels(tile);
        if (blockWidth(tile) != HexPitch || blockHeight(tile) < TileRows ||
            pixels.size() < static_cast<std::size_t>(HexPitch * TileRows))
            return false;
        pixelsOf[code - 10] = pixels.data();
    }
    ViewTiles tiles;
    for (int i = 0; i < ViewColumns; ++i)
        for (int j = 0; j < ViewRows; ++j) {
            // the model's decoding rounds down, so no code outside 10..59 has a tile
            const CellCode code = viewCode(viewOrigin.column + i, viewOrigin.row + j);
            tiles[i][j] = code >= 10 && code < 60 ? pixelsOf[code - 10] : blankTile.data();
        }
    // the first two columns give the two heights of every column
    const int top[2] = {hexCorner(viewOrigin.column, viewOrigin.row, viewOrigin.column, viewOrigin.row).y,
                        hexCorner(viewOrigin.column + 1, viewOrigin.row, viewOrigin.column, viewOrigin.row).y};
    const int firstY = std::min(top[0], top[1]);
    const int endY = std::max(top[0], top[1]) + (ViewRows - 1) * HexPitch + TileRows;
    if (firstY < 0 || endY > ScreenHeight || ViewColumns * HexPitch > ScreenWidth) return false;

    for (int y = firstY; y < endY; ++y) {
        // per parity of the view column: which tile writes this row last, and its row
        int cell[2], tileRow[2];
        for (int p = 0; p < 2; ++p) {
            const int down = y - top[p];
            cell[p] = down < 0 ? -1 : std::min(down / HexPitch, ViewRows - 1);
            tileRow[p] = down - cell[p] * HexPitch;  // 20 only for a column's last row
        }
        std::uint8_t* dst = pc.screen.data() + y * ScreenWidth;
        if (cell[0] >= 0 && cell[1] >= 0 && tileRow[0] < HexPitch && tileRow[1] < HexPitch) {
            putViewRow(dst, tiles, cell, tileRow);
            continue;
        }
        // above a column's first tile, past its last row, or on the row an
        // empty cell leaves alone
        for (int i = 0; i < ViewColumns; ++i) {
            const int p = i & 1;
            if (cell[p] < 0 || tileRow[p] >= TileRows) continue;
            if (tileRow[p] == HexPitch && tiles[i][cell[p]] == blankTile.data()) continue;
            std::memcpy(dst + i * HexPitch, tiles[i][cell[p]] + tileRow[p] * HexPitch, HexPitch);
        }
    }
    markChanged(0, firstY, ViewColumns * HexPitch, endY);
    return true;
}

}  // namespace

void redrawView() {
    mouseHide();
    if (!redrawViewByRows())
        for (int k = viewOrigin.column; k < viewOrigin.column + ViewColumns; ++k)
            for (int r = viewOrigin.row; r < viewOrigin.row + ViewRows; ++r) {
                const CellCode code = viewCode(k, r);
                drawHex(terrainOf(code), levelOf(code), static_cast<std::int16_t>(k), static_cast<std::int16_t>(r));
            }
    mouseShow();
}

bool viewCellAt(int x, int y, int& column, int& row) {
    // view column i is map column origin + i: the even ones (origin odd) sit half a hex lower
    constexpr int Width = ViewColumns * HexPitch, Height = ViewRows * HexPitch;
    if (x < 0 || x >= Width || y < 0) return false;
    int i = x / HexPitch, j;
    if (i % 2 == 0) {
        if (y >= Height) return false;
        j = y / HexPitch;
    } else {
        if (y < HexShift || y >= Height + HexShift) return false;
        j = (y - HexShift) / HexPitch;
    }
    column = viewOrigin.column + i;
    row = viewOrigin.row + j;
    return column >= 1 && column <= GridColumns && row >= 1 && row <= GridRows;
}

void paintHexAt(std::int16_t x, std::int16_t y) {
    int column, row;
    if (!viewCellAt(x, y, column, row)) return;
    hexMap.at(column, row) = makeCellCode(brush.terrain, brush.level);
    mouseHide();
    drawHex(brush.terrain, brush.level, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
    mouseShow();
}


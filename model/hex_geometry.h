// Where the hex view and the minimap put each cell: pure arithmetic, shared by
// the editor's screens and kvtool's pictures of whole maps, so both draw alike.
#pragma once

constexpr int HexPitch = 20;  // columns stand this far apart, and rows
constexpr int HexShift = 10;  // even columns sit this much lower
constexpr int MinimapBlock = 4;

struct PixelPoint {
    int x, y;
};

// Top-left corner of the tile of cell (column, row), counted from 1, when the
// cell (firstColumn, firstRow) is drawn with its corner at (0, 0) or half a
// hex lower for an even column.
constexpr PixelPoint hexCorner(int column, int row, int firstColumn = 1, int firstRow = 1) {
    return {(column - firstColumn) * HexPitch, (row - firstRow) * HexPitch + (column % 2 == 0 ? HexShift : 0)};
}

// Top-left corner of the minimap block of cell (column, row), counted from 1,
// when the first block's corner is at (x0, y0); even columns half a block lower.
constexpr PixelPoint minimapCorner(int column, int row, int x0 = 0, int y0 = 0) {
    return {x0 + MinimapBlock * (column - 1), y0 + MinimapBlock * (row - 1) + (column % 2 == 0 ? MinimapBlock / 2 : 0)};
}

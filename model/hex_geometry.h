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

// ---- hexes as a grid: neighbours, distances, moves that keep the shape ----
//
// Map columns alternate: even columns sit half a hex lower. Axial coordinates
// (q, r) make the grid regular: q is the column, r slants so that the six
// neighbours of every hex are the same six steps. A copy moved, mirrored or
// turned in axial coordinates keeps every neighbour a neighbour, whatever the
// parity of the column it lands on.

struct HexCell {
    int column, row;  // map column and row, from 1
    friend constexpr bool operator==(HexCell, HexCell) = default;
};

struct AxialHex {
    int q, r;
    friend constexpr bool operator==(AxialHex, AxialHex) = default;
};

constexpr AxialHex axialOf(HexCell cell) {
    const int col = cell.column - 1, row = cell.row - 1;
    return {col, row - (col - (col & 1)) / 2};
}

constexpr HexCell mapCellOf(AxialHex hex) {
    return {hex.q + 1, hex.r + (hex.q - (hex.q & 1)) / 2 + 1};
}

constexpr AxialHex operator+(AxialHex a, AxialHex b) { return {a.q + b.q, a.r + b.r}; }
constexpr AxialHex operator-(AxialHex a, AxialHex b) { return {a.q - b.q, a.r - b.r}; }

// The six steps to a hex's neighbours.
constexpr AxialHex HexSteps[6] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};

constexpr int hexDistance(AxialHex a, AxialHex b) {
    const int dq = a.q - b.q, dr = a.r - b.r, ds = dq + dr;
    return ((dq < 0 ? -dq : dq) + (dr < 0 ? -dr : dr) + (ds < 0 ? -ds : ds)) / 2;
}

constexpr bool areNeighbours(HexCell a, HexCell b) { return hexDistance(axialOf(a), axialOf(b)) == 1; }

// Mirrors about a line through hex centres: left to right about a column,
// top to bottom about a row; both map every hex onto a hex. The half turn
// is about a hex's centre.
constexpr AxialHex mirrorLeftRight(AxialHex h) { return {-h.q, h.r + h.q}; }
constexpr AxialHex mirrorTopBottom(AxialHex h) { return {h.q, -h.r - h.q}; }
constexpr AxialHex halfTurn(AxialHex h) { return {-h.q, -h.r}; }

// A copy of hexes, to be placed elsewhere: each hex as its step from the
// copy's top-left hex in axial coordinates (model/hex_geometry.h), so that a
// copy placed at a column of either parity, mirrored or turned keeps its
// shape: hexes that were neighbours in the copy are neighbours on the map.
#pragma once

#include <vector>

#include "model/hex_geometry.h"
#include "model/map_model.h"

struct CopiedHex {
    AxialHex step;  // from the copy's top-left hex
    CellCode code;
};

struct MapCopy {
    std::vector<CopiedHex> hexes;  // empty: nothing copied
};

// A rectangle of map columns and rows, both corners included.
struct CellRange {
    int firstColumn, firstRow, lastColumn, lastRow;
};
CellRange rangeBetween(HexCell a, HexCell b);
bool inRange(const CellRange& range, HexCell cell);

MapCopy copyRange(const HexMap& map, const CellRange& range);
// Clears every hex of the range to the cleared hex; returns how many changed.
int clearRange(HexMap& map, const CellRange& range);

// Mirrors and the half turn of the copy, which then starts again from its
// top-left hex: the leftmost column's topmost hex.
void mirrorCopyLeftRight(MapCopy& copy);
void mirrorCopyTopBottom(MapCopy& copy);
void turnCopyHalfRound(MapCopy& copy);

struct PlacedHex {
    HexCell cell;
    CellCode code;
};
// Where each hex of the copy lands when its top-left hex is at `at`: those
// inside the map, in the order the view draws them.
std::vector<PlacedHex> placeCopy(const MapCopy& copy, HexCell at, int width, int height);

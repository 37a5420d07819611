/*
 * Copies, clears, transforms and places rectangles of hexes. copyRange stores each hex as an axial
 * step from the range's corner, then re-anchors the copy at its top-left hex. The mirrors and the
 * half turn move every step and re-anchor the same way. placeCopy adds each step to the target's
 * axial position and keeps only the hexes that land inside the map.
 */
#include "model/map_copy.h"

#include <algorithm>

#include "model/symmetry.h"

namespace {

// Starts the copy again from its top-left hex: the least q, then the least r
// (in one column, a smaller r is higher up).
void anchorAtTopLeft(MapCopy& copy) {
    if (copy.hexes.empty()) return;
    // Any hex will do as a starting guess; the loop then finds the least (q, r) pair.
    AxialHex top = copy.hexes.front().step;
    for (const auto& h : copy.hexes)
        if (h.step.q < top.q || (h.step.q == top.q && h.step.r < top.r)) top = h.step;
    // Afterwards the top-left hex has step (0, 0) and every other step has q of 0 or more.
    for (auto& h : copy.hexes) h.step = h.step - top;
}

template <class Move>
void moveCopy(MapCopy& copy, Move move) {
    for (auto& h : copy.hexes) h.step = move(h.step);
    anchorAtTopLeft(copy);
}

}  // namespace

CellRange rangeBetween(HexCell a, HexCell b) {
    return {std::min(a.column, b.column), std::min(a.row, b.row), std::max(a.column, b.column), std::max(a.row, b.row)};
}

bool inRange(const CellRange& range, HexCell cell) {
    return cell.column >= range.firstColumn && cell.column <= range.lastColumn && cell.row >= range.firstRow &&
           cell.row <= range.lastRow;
}

MapCopy copyRange(const HexMap& map, const CellRange& range) {
    MapCopy copy;
    const AxialHex origin = axialOf({range.firstColumn, range.firstRow});
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            copy.hexes.push_back({axialOf({column, row}) - origin, map.at(column, row)});
    anchorAtTopLeft(copy);
    return copy;
}

int clearRange(HexMap& map, const CellRange& range) {
    int changed = 0;
    for (int column = range.firstColumn; column <= range.lastColumn; ++column)
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            if (map.at(column, row) != ClearedCell) {
                map.at(column, row) = ClearedCell;
                ++changed;
            }
    return changed;
}

void mirrorCopyLeftRight(MapCopy& copy) { moveCopy(copy, mirrorLeftRight); }
void mirrorCopyTopBottom(MapCopy& copy) { moveCopy(copy, mirrorTopBottom); }
void turnCopyHalfRound(MapCopy& copy) { moveCopy(copy, halfTurn); }

std::vector<PlacedHex> placeCopy(const MapCopy& copy, HexCell at, int width, int height) {
    std::vector<PlacedHex> placed;
    const AxialHex origin = axialOf(at);
    for (const auto& h : copy.hexes) {
        // Placed at column 2 row 1, which is axial (1, 0), a step of (1, 0) gives axial (2, 0),
        // which is column 3 row 2.
        const HexCell cell = mapCellOf(origin + h.step);
        // A copy that hangs off the map's edge places fewer hexes than it holds.
        if (insideMap(cell, width, height)) placed.push_back({cell, h.code});
    }
    std::sort(placed.begin(), placed.end(), [](const PlacedHex& a, const PlacedHex& b) {
        return a.cell.column != b.cell.column ? a.cell.column < b.cell.column : a.cell.row < b.cell.row;
    });
    return placed;
}

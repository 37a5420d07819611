// Flood fill over the hex grid: the connected region of hexes holding the same
// code as the start hex, within the active map, with the view's neighbours.
#pragma once

#include <cstdint>

#include "model/map_model.h"

// Visits the up to six neighbours of (column, row) inside width x height, as
// the view draws them: even columns sit half a hex lower than odd ones.
template <class Visit>
void forEachNeighbour(int column, int row, int width, int height, Visit visit) {
    // rows of the side neighbours: odd columns touch rows r-1 and r of the
    // columns beside them, even columns rows r and r+1
    const int sideFirst = column % 2 == 1 ? row - 1 : row;
    const int around[6][2] = {{column, row - 1},       {column, row + 1},          {column - 1, sideFirst},
                              {column - 1, sideFirst + 1}, {column + 1, sideFirst}, {column + 1, sideFirst + 1}};
    for (const auto& n : around)
        if (n[0] >= 1 && n[0] <= width && n[1] >= 1 && n[1] <= height) visit(n[0], n[1]);
}

// Paints code into the region of (column, row); returns the number of hexes
// changed (0 when the start lies outside the map or already holds code).
int fillRegion(HexMap& map, int width, int height, int column, int row, CellCode code);

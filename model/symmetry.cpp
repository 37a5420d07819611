/*
 * Works out the cells that one paint stroke covers. brushCells gathers the hexes within the radius
 * using axial coordinates. withPartners adds each cell's mirror or turn images for the chosen
 * mode, and paintTargets runs every brush cell through withPartners. All lists are built through
 * addOnce, which drops cells outside the map and duplicates, so each list holds distinct cells in
 * the order first seen.
 */
#include "model/symmetry.h"

#include <algorithm>

namespace {

HexCell mirroredLeftRight(HexCell c, int width, int) { return {width - c.column, c.row}; }
HexCell mirroredTopBottom(HexCell c, int, int height) {
    // Odd columns reflect about H + 1 and even columns about H, so on H 17, (3, 1) goes to (3, 17)
    // and (4, 1) goes to (4, 16).
    return {c.column, (c.column % 2 == 1 ? height + 1 : height) - c.row};
}

void addOnce(std::vector<HexCell>& cells, HexCell c, int width, int height) {
    // This is a linear search per insert; a radius-2 brush under quarters gives at most 19 x 4 =
    // 76 candidates.
    if (insideMap(c, width, height) && std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
}

}  // namespace

Symmetry nextSymmetry(Symmetry mode) {
    switch (mode) {
        case Symmetry::Off: return Symmetry::HalfTurn;
        case Symmetry::HalfTurn: return Symmetry::LeftRight;
        case Symmetry::LeftRight: return Symmetry::TopBottom;
        case Symmetry::TopBottom: return Symmetry::Quarters;
        case Symmetry::Quarters: return Symmetry::Off;
    }
    // Reached only for a value outside the enumerators.
    return Symmetry::Off;
}

std::string symmetryName(Symmetry mode) {
    switch (mode) {
        case Symmetry::Off: return "";
        case Symmetry::HalfTurn: return "half turn";
        case Symmetry::LeftRight: return "mirror left-right";
        case Symmetry::TopBottom: return "mirror top-bottom";
        case Symmetry::Quarters: return "four quarters";
    }
    return "";
}

bool insideMap(HexCell cell, int width, int height) {
    return cell.column >= 1 && cell.column <= width && cell.row >= 1 && cell.row <= height;
}

std::vector<HexCell> brushCells(HexCell centre, int radius, int width, int height) {
    std::vector<HexCell> cells;
    const AxialHex middle = axialOf(centre);
    for (int dq = -radius; dq <= radius; ++dq)
        for (int dr = -radius; dr <= radius; ++dr) {
            const AxialHex h = middle + AxialHex{dq, dr};
            // The square of offsets is trimmed to a hexagon by distance, so radius 1 keeps 7 of
            // its 9 offsets.
            if (hexDistance(h, middle) <= radius) addOnce(cells, mapCellOf(h), width, height);
        }
    // the centre first, then the rest in the order the view draws them
    std::sort(cells.begin(), cells.end(), [&](HexCell a, HexCell b) {
        // The centre sorts before any other cell, and the rest sort by column, then by row.
        if ((a == centre) != (b == centre)) return a == centre;
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    return cells;
}

std::vector<HexCell> withPartners(HexCell cell, Symmetry mode, int width, int height) {
    std::vector<HexCell> cells;
    addOnce(cells, cell, width, height);
    switch (mode) {
        case Symmetry::Off: break;
        // On 16 x 17, (1, 1) turns to (16, 17).
        case Symmetry::HalfTurn: addOnce(cells, {width + 1 - cell.column, height + 1 - cell.row}, width, height); break;
        case Symmetry::LeftRight: addOnce(cells, mirroredLeftRight(cell, width, height), width, height); break;
        case Symmetry::TopBottom: addOnce(cells, mirroredTopBottom(cell, width, height), width, height); break;
        case Symmetry::Quarters: {
            const HexCell side = mirroredLeftRight(cell, width, height);
            addOnce(cells, side, width, height);
            addOnce(cells, mirroredTopBottom(cell, width, height), width, height);
            // This is the left-right image mirrored top-bottom, using the side cell's own column
            // parity.
            addOnce(cells, mirroredTopBottom(side, width, height), width, height);
            break;
        }
    }
    return cells;
}

std::vector<HexCell> paintTargets(HexCell centre, int radius, Symmetry mode, int width, int height) {
    std::vector<HexCell> targets;
    for (HexCell c : brushCells(centre, radius, width, height))
        for (HexCell p : withPartners(c, mode, width, height)) addOnce(targets, p, width, height);
    return targets;
}

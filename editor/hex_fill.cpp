/*
 * Paints the connected region sharing the start hex's code, walking a stack of pending hexes with
 * forEachNeighbour's six neighbours, and returns how many hexes changed.
 */
#include "editor/hex_fill.h"

#include <algorithm>
#include <vector>

int fillRegion(HexMap& map, int width, int height, int column, int row, CellCode code) {
    width = std::min(width, GridColumns);
    height = std::min(height, GridRows);
    if (column < 1 || column > width || row < 1 || row > height) return 0;
    const CellCode target = map.at(column, row);
    // If code equalled target, painted hexes would still match and be queued again without end.
    if (target == code) return 0;
    int painted = 0;
    std::vector<std::pair<int, int>> pending{{column, row}};
    map.at(column, row) = code;
    while (!pending.empty()) {
        auto [c, r] = pending.back();
        pending.pop_back();
        // Each hex is pushed once, so counting on pop counts it once.
        ++painted;
        forEachNeighbour(c, r, width, height, [&](int nc, int nr) {
            if (map.at(nc, nr) != target) return;
            map.at(nc, nr) = code;  // painted when queued, so never queued twice
            pending.emplace_back(nc, nr);
        });
    }
    return painted;
}

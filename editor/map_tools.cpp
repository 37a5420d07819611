/*
 * Applies the brush, fill, paste and clear to the global hexMap, using the brush's code and the
 * tool state in mapTools, and spreads each operation to its symmetry partners. Fill, paste and
 * clear bracket their writes with beginChange and endChange, so each is one undo step. Painting
 * leaves the bracketing to its caller, so a whole stroke can be one step.
 */
#include "editor/map_tools.h"

#include "editor/edit_history.h"
#include "editor/hex_fill.h"
#include "model/map_model.h"

MapTools mapTools;

void resetMapTools() { mapTools = MapTools{}; }

namespace {

// Returns 1 only when the code really changes, so placeCopyAt counts real changes.
int setCell(HexCell cell, CellCode code) {
    CellCode& slot = hexMap.at(cell.column, cell.row);
    if (slot == code) return 0;
    slot = code;
    return 1;
}

}  // namespace

// Counts every target written, including hexes that already held the code.
int paintWithBrush(HexCell centre) {
    int written = 0;
    const CellCode code = makeCellCode(brush.terrain, brush.level);
    for (HexCell cell : paintTargets(centre, mapTools.brushRadius, mapTools.symmetry, mapWidth, mapHeight)) {
        hexMap.at(cell.column, cell.row) = code;
        ++written;
    }
    return written;
}

int fillWithSymmetry(HexCell start) {
    const CellCode code = makeCellCode(brush.terrain, brush.level);
    int changed = 0;
    beginChange();
    for (HexCell cell : withPartners(start, mapTools.symmetry, mapWidth, mapHeight))
        changed += fillRegion(hexMap, mapWidth, mapHeight, cell.column, cell.row, code);
    endChange();
    return changed;
}

int placeCopyAt(HexCell at) {
    int changed = 0;
    beginChange();
    for (const PlacedHex& h : placeCopy(mapTools.copy, at, mapWidth, mapHeight))
        for (HexCell cell : withPartners(h.cell, mapTools.symmetry, mapWidth, mapHeight)) changed += setCell(cell, h.code);
    endChange();
    return changed;
}

int copySelection(bool clear) {
    // With no selection, nothing is copied and the held copy is kept.
    if (!mapTools.selection) return 0;
    mapTools.copy = copyRange(hexMap, mapTools.selection->range());
    // The copy is taken before the hexes are cleared, so a cut keeps what was there.
    return clear ? clearSelection() : 0;
}

int clearSelection() {
    if (!mapTools.selection) return 0;
    beginChange();
    const int changed = clearRange(hexMap, mapTools.selection->range());
    endChange();
    return changed;
}

// The map maker's tools of the editor's additions: brush sizes, symmetry, the
// selection and the copy held for pasting. Their state lasts the whole run
// (a copy taken from one map can be pasted into another); under the classic
// switch none of it is used.
#pragma once

#include <optional>

#include "model/map_copy.h"
#include "model/symmetry.h"

struct Selection {
    HexCell from{}, to{};  // the press's hex and the hex the drag is at
    CellRange range() const { return rangeBetween(from, to); }
};

struct MapTools {
    int brushRadius = 0;                 // 0, 1, 2: brushes of 1, 7, 19 hexes
    Symmetry symmetry = Symmetry::Off;
    std::optional<Selection> selection;  // shown as an outline over the view
    MapCopy copy;                        // what Ctrl+C or Ctrl+X took
    bool pasting = false;                // the copy follows the pointer
    std::optional<HexCell> pasteAt;      // where its preview is drawn
};

extern MapTools mapTools;
void resetMapTools();

// Paints the brush's code into every hex of the brush at (column, row) and
// their symmetry partners; returns how many hexes it wrote. The caller
// brackets a stroke as one change and draws.
int paintWithBrush(HexCell centre);
// Fills the region of the hex and those of its partners; returns the hexes changed.
int fillWithSymmetry(HexCell start);
// Places the copy with its top-left hex at `at`, with its symmetry partners,
// as one change; returns the hexes changed.
int placeCopyAt(HexCell at);
// Copies the selection; with `clear` also clears its hexes as one change.
// Returns the hexes cleared.
int copySelection(bool clear);
int clearSelection();

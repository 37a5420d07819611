/*
 * Builds the window caption outside classic mode. It joins the hex under the pointer with the
 * brush size, the symmetry and the pasting hint, and passes along whether the edit history holds
 * unsaved changes.
 */
#include "editor/window_caption.h"

#include <cstdio>
#include <string>

#include "model/map_model.h"
#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "editor/map_tools.h"
#include "model/classic.h"
#include "platform/pc/screen.h"

void showEditorCaption(int x, int y) {
    if (classicMode) return;
    int column, row;
    std::string text;
    // the numbering of the map's own hexes: columns and rows from 1, two digits
    if (viewCellAt(x, y, column, row) && column <= mapWidth && row <= mapHeight) {
        char hex[32];
        // Column 7, row 12 is shown as "07.12".
        std::snprintf(hex, sizeof hex, "%02d.%02d", column, row);
        text = hex;
    }
    // Parts are joined with " - ", for example "07.12 - brush 7".
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " - ") + part; };
    if (mapTools.brushRadius > 0) add("brush " + std::to_string(brushHexCount(mapTools.brushRadius)));
    if (mapTools.symmetry != Symmetry::Off) add(symmetryName(mapTools.symmetry));
    if (mapTools.pasting) add("pasting: click to place, Esc to drop");
    setWindowCaption(text, hasUnsavedChanges(editHistory));
}

void showUnsavedCaption() {
    if (classicMode) return;
    setWindowCaption("", hasUnsavedChanges(editHistory));
}

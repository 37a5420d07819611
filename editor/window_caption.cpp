#include "editor/window_caption.h"

#include <cstdio>

#include "model/map_model.h"
#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "model/classic.h"
#include "platform/pc/screen.h"

void showEditorCaption(int x, int y) {
    if (classicMode) return;
    int column, row;
    char text[32] = "";
    // the numbering of the map's own hexes: columns and rows from 1, two digits
    if (viewCellAt(x, y, column, row) && column <= mapWidth && row <= mapHeight)
        std::snprintf(text, sizeof text, "%02d.%02d", column, row);
    setWindowCaption(text, hasUnsavedChanges(editHistory));
}

void showUnsavedCaption() {
    if (classicMode) return;
    setWindowCaption("", hasUnsavedChanges(editHistory));
}

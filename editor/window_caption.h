// The window title's read-outs (outside the classic switch): the hex under
// the pointer as column.row, and a mark while the map has unsaved changes.
#pragma once

// The pointer at screen pixel (x, y) in the editor.
void showEditorCaption(int x, int y);
// Elsewhere (the options panel): the unsaved mark only.
void showUnsavedCaption();

#include "editor/help_screen.h"

#include <string>

#include "editor/hex_view.h"
#include "editor/tool_overlay.h"
#include "kit/font.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"

namespace {

// The font has letters, digits, blanks and . , ' - : ! ? only, so keys such
// as [ ] + are named in words.
const char* const Lines[] = {
    "KEYS AND GESTURES",
    "",
    "CTRL Z, CTRL Y: UNDO, REDO",
    "DRAG: PAINT A STROKE, EITHER BUTTON",
    "SHIFT CLICK: FILL    CTRL CLICK: PICK",
    "1 TO 5: TERRAIN    PLUS, MINUS: LEVEL",
    "ARROWS, WHEEL: SCROLL   SHIFT: SIDEWAYS",
    "BRACKETS: BRUSH OF 1, 7 OR 19 HEXES",
    "ALT DRAG: SELECT    ESC, CLICK: DROP IT",
    "CTRL C, CTRL X: COPY, CUT   DELETE: CLEAR",
    "CTRL V: PASTE, CLICK TO PLACE, ESC: DROP",
    "H, V, R: MIRROR, FLIP, TURN THE PASTE",
    "M: SYMMETRY: HALF TURN, MIRRORS, QUARTERS",
    "CTRL G: A NEW GENERATED MAP",
    "MINI MAP: CLICK A PLACE TO GO THERE",
    "F1 OR ?: THIS HELP",
    "",
    "CLICK OR PRESS A KEY TO GO ON",
};

constexpr int Left = 6, Top = 12, Right = 273, Bottom = 177;
constexpr int Border = 28, Edge = 26;  // the palette's light and face greys

}  // namespace

void showHelpScreen() {
    mouseHide();
    fillBox(Left, Top, Right, Bottom, 0);
    drawLine(Left, Top, Right, Top, Border);
    drawLine(Left, Top, Left, Bottom, Border);
    drawLine(Right, Top, Right, Bottom, Edge);
    drawLine(Left, Bottom, Right, Bottom, Edge);
    int y = Top + 6;
    for (const char* line : Lines) {
        std::string text = line;
        if (!text.empty()) drawText(Left + 6, y, -1, text);
        y += 8;
    }
    mouseShow();
    // a click or any key returns; a close of the window waits for the editor
    for (;;) {
        if (pollPress()) break;
        if (!pollKey().empty()) break;
        if (pc.closeRequested) break;
    }
    mouseHide();
    redrawView();
    drawToolOverlay();
    mouseShow();
}

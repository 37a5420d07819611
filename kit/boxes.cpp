/*
 * Draws the modal box pictures and the flood-fill highlights. showBox reloads the box's picture
 * file into the shared box buffer on every call, so that buffer holds the last box shown. When
 * loading throws, showBox draws a black panel with the box's fallback question instead.
 * setHighlight recolours one area by flood fill: terrain buttons take their corners from the edit
 * button table, and the list arrows and rows use fixed coordinates.
 */
#include "kit/boxes.h"

#include <string>

#include "kit/CHKBTPRSN.h"
#include "kit/font.h"
#include "kit/resource_file.h"
#include "kit/resources.h"
#include "platform/pc/mouse.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

namespace {

struct BoxInfo {
    const char* file;
    const char* fallbackText;  // drawn when the picture cannot be read
};

// Indexed by box id; entry 0 is unused, so ids 1..7 index directly.
const BoxInfo boxInfo[8] = {
    {"", ""},
    {"rzmap.box", "NEW MAP SIZE?"},
    {"cmap.box", "CLEAR THE MAP?"},
    {"exitp.box", "QUIT THE EDITOR?"},
    {"credits.box", "KELVANE MAP EDITOR V1.2"},
    {"tentry.box", "MAP DESCRIPTION:"},
    {"oops.box", ""},
    {"overwrit.box", "REPLACE THE MAP FILE?"},
};

}  // namespace

void showBox(BoxId box, std::int16_t withButtons) {
    const auto id = static_cast<std::int16_t>(box);
    // Ids outside 1..7 draw nothing, which keeps the table lookup in range.
    if (id < 1 || id > 7) return;
    mouseHide();
    try {
        loadResource(boxInfo[id].file, buffers.boxBuffer);
        putBlock(60, 50, buffers.boxBuffer);
    } catch (const ProgramError&) {
        // The user's map may be unsaved: show a plain box instead of ending.
        fillBox(60, 50, 219, 89, 0);
        std::string text = boxInfo[id].fallbackText;
        drawText(66, 54, -1, text);
    }
    if (withButtons) putBlock(120, 110, buffers.boxButtons);
    mouseShow();
}

void setHighlight(HighlightKind kind, std::int16_t item, std::int16_t state) {
    mouseHide();
    bool on = state == 1;
    switch (kind) {
        case HighlightKind::TerrainButton:
            if (item >= 5 && item <= 9) {
                ButtonTable table(buffers.editButtons);
                floodFill(buttonLeft(table, item) + 1, buttonTop(table, item) + 1, on ? 2 : 62, 60);
            }
            break;
        case HighlightKind::ListArrow:
            if (item == 1 || item == 2) floodFill(166, item == 1 ? 60 : 97, on ? 14 : 0, 42);
            break;
        case HighlightKind::ListRow:
            // Rows are 6 pixels apart: item 3 fills from (77, 57).
            if (item >= 1 && item <= 12) floodFill(77, 45 + 6 * (item - 1), on ? 13 : 0, 42);
            break;
        default: break;
    }
    mouseShow();
}

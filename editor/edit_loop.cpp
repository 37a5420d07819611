#include "editor/edit_loop.h"

#include <string>

#include "control/map_model.h"
#include "editor/hex_view.h"
#include "editor/options_menu.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/font.h"
#include "kit/resources.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/screen.h"

namespace {

enum EditButton {
    ScrollUp = 1, ScrollLeft = 2, ScrollRight = 3, ScrollDown = 4,
    FirstTerrain = 5, LastTerrain = 9, LevelUp = 10, LevelDown = 11, Options = 12,
};

void scroll(int button) {
    switch (button) {
        case ScrollUp:
            if (viewOrigin.row > 1) --viewOrigin.row;
            break;
        case ScrollLeft:
            if (viewOrigin.column > 1) viewOrigin.column = static_cast<std::int16_t>(viewOrigin.column - 2);
            break;
        case ScrollRight:
            if (viewOrigin.column < mapWidth - 13) viewOrigin.column = static_cast<std::int16_t>(viewOrigin.column + 2);
            break;
        case ScrollDown:
            if (viewOrigin.row < mapHeight - 8) ++viewOrigin.row;
            break;
        default: break;
    }
}

}  // namespace

void drawTerrainPreviews(std::int16_t level) {
    mouseHide();
    for (int i = 0; i < 5; ++i) putBlock(300, 60 + 20 * i, tileBlock(i + 1, level));
    mouseShow();
}

void drawOriginLabel() {
    std::string label = originLabel(viewOrigin.column, viewOrigin.row);
    drawText(288, 52, -1, label);
}

void runEditLoop() {
    std::int16_t selected = static_cast<std::int16_t>(brush.terrain + 4);
    drawTerrainPreviews(brush.level);
    bool labelsStale = true;
    while (!quitRequested) {
        if (labelsStale) {
            drawOriginLabel();
            drawDescription();
            labelsStale = false;
        }
        // Closing the window asks to quit, as the options panel's quit button does.
        if (takeCloseRequest()) {
            quitRequested = True;
            break;
        }
        Click click;
        if (!pollClick(click)) continue;
        std::int16_t button = hitTestButton(buffers.editButtons, click.x, click.y);
        if (button >= ScrollUp && button <= ScrollDown) {
            scroll(button);
            labelsStale = true;
            redrawView();
        } else if (button >= FirstTerrain && button <= LastTerrain) {
            setHighlight(TerrainButton, selected, 2);
            brush.terrain = static_cast<std::int16_t>(button - 4);
            setHighlight(TerrainButton, button, 1);
            selected = button;
        } else if (button == LevelUp || button == LevelDown) {
            if (button == LevelUp && brush.level < 6) ++brush.level;
            if (button == LevelDown && brush.level > 0) --brush.level;
            drawTerrainPreviews(brush.level);
        } else if (button == Options) {
            openOptionsPanel();
            runOptionsMenu();
            labelsStale = true;
            setHighlight(TerrainButton, selected, 1);
        } else if (button == -1) {
            paintHexAt(click.x, click.y);
        }
    }
}

#include "editor/edit_loop.h"

#include "control/map_model.h"
#include "editor/description_line.h"
#include "editor/hex_view.h"
#include "editor/options_menu.h"
#include "editor/tool_panel.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/resources.h"
#include "platform/mouse.h"
#include "platform/pc.h"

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

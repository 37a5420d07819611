/*
 * Shows the options panel over the edit strip and dispatches its buttons until the user goes back
 * to editing or quits. Each button hands off to a routine that restores the screen it covered.
 * After each handled click, the caption's unsaved mark is refreshed. On leaving, the edit panel
 * and the pointer's full limits are restored.
 */
#include "editor/options_menu.h"

#include <string>

#include "model/map_model.h"
#include "editor/clear_map.h"
#include "editor/description_entry.h"
#include "editor/description_line.h"
#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "editor/map_browser.h"
#include "editor/minimap.h"
#include "editor/tool_panel.h"
#include "editor/window_caption.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/modal_loop.h"
#include "kit/resources.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"
#include "platform/pc/truth.h"

namespace {

// The values hitTestButton returns for the options panel's buttons.
enum OptionsButton {
    EditDescription = 1, Resize = 2, ClearMap = 3, LoadMap = 4, SaveMap = 5,
    Credits = 6, Minimap = 7, BackToEditing = 8, Quit = 9,
};

}  // namespace

void openOptionsPanel() {
    mouseHide();
    // The strip is cleared before the panel is drawn on it.
    fillBox(280, 0, 319, 199, 0);
    putBlock(280, 0, buffers.optionsPanelImage);
    mouseShow();
}

void runOptionsMenu() {
    bool open = true;
    while (open) {
        int button;
        // Closing the window quits through the same confirmation as the quit button.
        if (takeCloseRequest()) {
            button = Quit;
        } else {
            Click click;
            // With no click, the caption is not refreshed.
            if (!pollClick(click)) continue;
            button = hitTestButton(buffers.otherButtons, click.x, click.y);
        }
        switch (button) {
            case EditDescription: {
                // A copy is edited first, and only the assignment is bracketed, so the typing
                // itself is not part of the undo step.
                std::string text = mapDescription;
                editDescription(text);
                beginChange();
                mapDescription = fitDescription(text);
                drawDescription();
                endChange();
                break;
            }
            case Resize: runResize(); break;
            case ClearMap: clearMap(Yes); break;
            case LoadMap: runMapBrowser(BrowserMode::Load); break;
            case SaveMap: runMapBrowser(BrowserMode::Save); break;
            case Credits: showCredits(); break;
            case Minimap: showMinimap(mapSize); break;
            case BackToEditing: open = false; break;
            // Quitting only sets quitRequested and closes the menu; the request is handled after
            // this function returns.
            case Quit:
                quitRequested = Yes;
                open = false;
                break;
            default: break;
        }
        showUnsavedCaption();
    }
    drawToolPanel();
    // The pointer can again move over the full 640 x 200 area.
    mouseSetLimits(0, 0, 639, 199);
}

void runResize() {
    showBox(BoxId::Rzmap, Yes);
    // Buttons 1..4 are size codes for setMapSize; button 5 leaves the map as it was.
    std::int16_t button = waitForButton(buffers.sizemapButtons, 1, 5);
    if (button <= 4) {
        beginChange();
        // The resize and the clear that follows share one change, so a single undo covers both.
        setMapSize(button);
        clearMap(No);
        endChange();
    }
    redrawView();
    drawFrame();
}

void showCredits() {
    showBox(BoxId::Credits, No);
    waitForAcknowledge();
    redrawView();
}

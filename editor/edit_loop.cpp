#include "editor/edit_loop.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "model/map_model.h"
#include "editor/description_line.h"
#include "editor/edit_history.h"
#include "editor/hex_fill.h"
#include "editor/help_screen.h"
#include "editor/hex_view.h"
#include "editor/map_tools.h"
#include "editor/options_menu.h"
#include "editor/tool_overlay.h"
#include "editor/tool_panel.h"
#include "editor/window_caption.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/resources.h"
#include "model/classic.h"
#include "model/hex_geometry.h"
#include "model/map_generator.h"
#include "model/map_image.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"
#include "platform/pc/truth.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/line_points.h"

namespace {

enum EditButton {
    ScrollUp = 1, ScrollLeft = 2, ScrollRight = 3, ScrollDown = 4,
    FirstTerrain = 5, LastTerrain = 9, LevelUp = 10, LevelDown = 11, Options = 12,
};

// The loop's own state.
struct EditLoop {
    std::int16_t selected = 5;  // the highlighted terrain button
    bool labelsStale = true;
    // a stroke: painting while the button that started it stays down
    bool stroking = false;
    MouseButton strokeButton = MouseButton::Left;
    int lastX = 0, lastY = 0;          // the pointer's last sample, screen pixels
    int lastColumn = 0, lastRow = 0;   // the hex painted last
    bool selecting = false;            // an Alt + drag is choosing the selection
};

// The view redrawn with what the map tools show over it.
void refreshView() {
    redrawView();
    if (!mapTools.selection && !mapTools.pasting) return;
    mouseHide();
    drawToolOverlay();
    mouseShow();
}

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

void chooseTerrain(EditLoop& loop, std::int16_t button) {
    setHighlight(HighlightKind::TerrainButton, loop.selected, 2);
    brush.terrain = static_cast<std::int16_t>(button - 4);
    setHighlight(HighlightKind::TerrainButton, button, 1);
    loop.selected = button;
}

// What a panel button does; the classic loop and the keys share it.
void pressButton(EditLoop& loop, std::int16_t button) {
    if (button >= ScrollUp && button <= ScrollDown) {
        scroll(button);
        loop.labelsStale = true;
        refreshView();
    } else if (button >= FirstTerrain && button <= LastTerrain) {
        chooseTerrain(loop, button);
    } else if (button == LevelUp || button == LevelDown) {
        if (button == LevelUp && brush.level < 6) ++brush.level;
        if (button == LevelDown && brush.level > 0) --brush.level;
        drawTerrainPreviews(brush.level);
    } else if (button == Options) {
        openOptionsPanel();
        runOptionsMenu();
        loop.labelsStale = true;
        setHighlight(HighlightKind::TerrainButton, loop.selected, 1);
        // a load, resize or clear may have changed what the selection stood on
        if (mapTools.selection || mapTools.pasting) {
            mapTools.selection.reset();
            refreshView();
        }
    }
}

// ---- the additions (off under the classic switch) ----

// Paints every hex on the straight line of screen pixels from the last sample
// to (x, y), so that a fast stroke leaves no gap; each hex once, drawn at once.
void strokeTo(EditLoop& loop, int x, int y) {
    bool wide = false;  // hexes painted beyond the one under the pointer
    forEachLinePoint(loop.lastX, loop.lastY, x, y, [&](int px, int py) {
        int column, row;
        if (viewCellAt(px, py, column, row) && (column != loop.lastColumn || row != loop.lastRow)) {
            if (mapTools.brushRadius == 0 && mapTools.symmetry == Symmetry::Off) {
                paintHexAt(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
            } else if (column <= mapWidth && row <= mapHeight) {
                paintWithBrush({column, row});
                wide = true;
            }
            loop.lastColumn = column;
            loop.lastRow = row;
        }
    });
    // a brush or symmetry paints hexes under others and out of view: the view
    // is redrawn whole, keeping its order of overlaps
    if (wide) refreshView();
    loop.lastX = x;
    loop.lastY = y;
}

void endStroke(EditLoop& loop) {
    if (!loop.stroking) return;
    loop.stroking = false;
    endChange();
}

// The stroke follows the pointer while its button is down, and ends where
// the button came up (the pointer may have moved on since).
void followStroke(EditLoop& loop) {
    if (!loop.stroking) return;
    std::int16_t x, y;
    const bool down = mouseButtonDown(loop.strokeButton, x, y);
    if (down) {
        mousePosition(x, y);
        x = pixelX(x);
    }
    if (x != loop.lastX || y != loop.lastY) strokeTo(loop, x, y);
    if (!down) endStroke(loop);
}

void fillAt(int column, int row) {
    if (fillWithSymmetry({column, row}) > 0) refreshView();
}

// ---- the selection, the copy and its paste ----

bool cellUnder(int x, int y, HexCell& cell) {
    int column, row;
    if (!viewCellAt(x, y, column, row) || column > mapWidth || row > mapHeight) return false;
    cell = {column, row};
    return true;
}

void dropSelection() {
    if (!mapTools.selection) return;
    mapTools.selection.reset();
    refreshView();
}

void dropPaste() {
    if (!mapTools.pasting) return;
    mapTools.pasting = false;
    mapTools.pasteAt.reset();
    refreshView();
}

// The selection follows the pointer while the Alt + drag's button is down.
void followSelection(EditLoop& loop) {
    if (!loop.selecting) return;
    std::int16_t x, y;
    const bool down = mouseButtonDown(MouseButton::Left, x, y);
    if (down) {
        mousePosition(x, y);
        x = pixelX(x);
    }
    HexCell cell;
    if (cellUnder(x, y, cell) && !(cell == mapTools.selection->to)) {
        mapTools.selection->to = cell;
        refreshView();
    }
    if (!down) loop.selecting = false;
}

// The paste's preview follows the pointer, drawn again only when it reaches
// another hex.
void followPaste() {
    if (!mapTools.pasting) return;
    std::int16_t x, y;
    mousePosition(x, y);
    HexCell cell;
    std::optional<HexCell> at;
    if (cellUnder(pixelX(x), y, cell)) at = cell;
    if (at == mapTools.pasteAt) return;
    mapTools.pasteAt = at;
    refreshView();
}

void startPaste() {
    if (mapTools.copy.hexes.empty()) return;
    mapTools.pasting = true;
    mapTools.pasteAt.reset();
    followPaste();
}

void moveCopy(void (*move)(MapCopy&)) {
    move(mapTools.copy);
    refreshView();
}

// The hex's terrain and level become the brush (a damaged code is no brush).
void pickAt(EditLoop& loop, int column, int row) {
    const CellCode code = hexMap.at(column, row);
    const std::int16_t terrain = terrainOf(code), level = levelOf(code);
    if (!isTerrainLevel(terrain, level)) return;
    chooseTerrain(loop, static_cast<std::int16_t>(terrain + 4));
    brush.level = level;
    drawTerrainPreviews(brush.level);
}

void takePress(EditLoop& loop, const Press& press) {
    endStroke(loop);
    loop.selecting = false;
    const std::int16_t button = hitTestButton(buffers.editButtons, press.x, press.y);
    if (button != -1) {
        pressButton(loop, button);
        return;
    }
    if (mapTools.pasting) {
        // the left button places the copy where its preview is; the right one drops it
        if (press.left && mapTools.pasteAt) placeCopyAt(*mapTools.pasteAt);
        dropPaste();
        return;
    }
    const std::uint8_t held = keyboardShiftState();
    int column, row;
    const bool onHex = viewCellAt(press.x, press.y, column, row);
    if (held & AltHeld) {
        HexCell cell;
        if (press.left && cellUnder(press.x, press.y, cell)) {
            mapTools.selection = Selection{cell, cell};
            loop.selecting = true;
            refreshView();
            followSelection(loop);
        }
        return;
    }
    if (mapTools.selection && !(held & (CtrlHeld | ShiftHeld))) {
        dropSelection();  // a plain click only takes the selection away
        return;
    }
    if (held & CtrlHeld) {
        if (onHex) pickAt(loop, column, row);
    } else if (held & ShiftHeld) {
        if (onHex) fillAt(column, row);
    } else if (onHex || press.x < ViewColumns * HexPitch) {
        // a stroke may start in the gap between hexes: it paints from the first hex it enters
        beginChange();  // the whole stroke is one step
        loop.stroking = true;
        loop.strokeButton = press.left ? MouseButton::Left : MouseButton::Right;
        loop.lastX = press.x;
        loop.lastY = press.y;
        loop.lastColumn = loop.lastRow = 0;
        strokeTo(loop, press.x, press.y);
        followStroke(loop);
    }
}

void undoOrRedo(EditLoop& loop, bool redo) {
    if (!(redo ? redoChange() : undoChange())) return;
    refreshView();
    loop.labelsStale = true;
}

// Ctrl+G: a generated map of the current size in place of the active one,
// one step of undo; its description names the seed, so that
// `kvtool generate --seed N` makes the same map again.
void generateHere(EditLoop& loop) {
    static std::random_device source;
    const std::uint32_t seed = 1 + source() % 999999999u;
    const MapImage image = generateMap(mapSize, seed);
    if (image.cells.empty()) return;
    beginChange();
    setCurrentMapImage(image);
    mapDescription = fitDescription("GENERATED SEED " + std::to_string(seed));
    endChange();
    mapTools.selection.reset();
    refreshView();
    loop.labelsStale = true;
}

void showHelp(EditLoop& loop) {
    showHelpScreen();
    loop.labelsStale = true;
}

void takeKey(EditLoop& loop, const std::string& key) {
    if (key.size() == 2 && key[0] == KeyExtended) {
        switch (key[1]) {
            case ScanUp: pressButton(loop, ScrollUp); break;
            case ScanLeft: pressButton(loop, ScrollLeft); break;
            case ScanRight: pressButton(loop, ScrollRight); break;
            case ScanDown: pressButton(loop, ScrollDown); break;
            case ScanDelete:
                if (clearSelection() > 0) refreshView();
                break;
            case ScanF1: showHelp(loop); break;
            default: break;
        }
        return;
    }
    const char c = key[0];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (mapTools.pasting && (lower == 'h' || lower == 'v' || lower == 'r')) {
        moveCopy(lower == 'h' ? mirrorCopyLeftRight : lower == 'v' ? mirrorCopyTopBottom : turnCopyHalfRound);
        return;
    }
    if (c >= '1' && c <= '5') pressButton(loop, static_cast<std::int16_t>(FirstTerrain + (c - '1')));
    else if (c == '+' || c == '=') pressButton(loop, LevelUp);
    else if (c == '-') pressButton(loop, LevelDown);
    else if (c == controlKey('z')) undoOrRedo(loop, (keyboardShiftState() & ShiftHeld) != 0);  // Ctrl+Shift+Z redoes
    else if (c == controlKey('y')) undoOrRedo(loop, true);
    else if (c == ']') mapTools.brushRadius = std::min(mapTools.brushRadius + 1, BrushRadiusLargest);
    else if (c == '[') mapTools.brushRadius = std::max(mapTools.brushRadius - 1, 0);
    else if (lower == 'm') mapTools.symmetry = nextSymmetry(mapTools.symmetry);
    else if (c == '?') showHelp(loop);
    else if (c == controlKey('g')) generateHere(loop);
    else if (c == controlKey('c')) copySelection(false);
    else if (c == controlKey('x')) {
        if (copySelection(true) > 0) refreshView();
    } else if (c == controlKey('v')) startPaste();
    else if (c == KeyEscape) {
        if (mapTools.pasting) dropPaste();
        else dropSelection();
    }
}

void takeWheel(EditLoop& loop) {
    const std::int16_t notches = mouseWheel();
    if (notches == 0) return;
    const bool columns = (keyboardShiftState() & ShiftHeld) != 0;
    for (int i = 0; i < std::abs(notches); ++i)
        scroll(columns ? (notches < 0 ? ScrollLeft : ScrollRight) : (notches < 0 ? ScrollUp : ScrollDown));
    loop.labelsStale = true;
    refreshView();
}

void drawStaleLabels(EditLoop& loop) {
    if (!loop.labelsStale) return;
    drawOriginLabel();
    drawDescription();
    loop.labelsStale = false;
}

// One pass of the editor's own loop: presses, the stroke, the wheel, keys.
// The labels are brought up to date before each poll, since a poll that
// finds nothing is where the program counts as idle.
void modernPass(EditLoop& loop) {
    Press press;
    if (pollPressAt(press)) {
        takePress(loop, press);
    } else {
        followStroke(loop);
        followSelection(loop);
    }
    if (quitRequested) return;
    takeWheel(loop);
    drawStaleLabels(loop);
    const std::string key = pollKey();
    if (!key.empty()) takeKey(loop, key);
    followPaste();
    std::int16_t x, y;
    mousePosition(x, y);
    showEditorCaption(pixelX(x), y);
}

void classicPass(EditLoop& loop) {
    Click click;
    if (!pollClick(click)) return;  // the keyboard is not read
    std::int16_t button = hitTestButton(buffers.editButtons, click.x, click.y);
    if (button == -1) paintHexAt(click.x, click.y);
    else pressButton(loop, button);
}

}  // namespace

void runEditLoop() {
    EditLoop loop;
    loop.selected = static_cast<std::int16_t>(brush.terrain + 4);
    drawTerrainPreviews(brush.level);
    while (!quitRequested) {
        drawStaleLabels(loop);
        // Closing the window asks to quit, as the options panel's quit button does.
        if (takeCloseRequest()) {
            quitRequested = Yes;
            break;
        }
        if (classicMode) classicPass(loop);
        else modernPass(loop);
    }
    endStroke(loop);
}

/*
 * Runs the editor from start to exit. checkRequiredFiles reads one file name per line from
 * files.lst and clears filesPresent when any is absent. runProgram then either prints why it
 * cannot start, or switches to graphics, shows the title, opens the map index and repeats edit
 * sessions until the quit box is answered yes. The four flags are globals that runDuziri's
 * startupRefused reads afterwards to pick the exit status. So resetProgramFlags comes first, and
 * checkRequiredFiles must run before runProgram, which reads filesPresent.
 */
#include "control/program_flow.h"

#include <string>

#include "model/map_model.h"
#include "editor/clear_map.h"
#include "editor/edit_history.h"
#include "editor/edit_loop.h"
#include "editor/hex_view.h"
#include "editor/tool_panel.h"
#include "kit/boxes.h"
#include "kit/frame.h"
#include "kit/modal_loop.h"
#include "kit/resource_file.h"
#include "kit/resources.h"
#include "model/classic.h"
#include "platform/host/files.h"
#include "platform/host/folder_lock.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/probes.h"
#include "platform/pc/screen.h"
#include "platform/pc/truth.h"
#include "storage/map_index.h"
#include "storage/map_numbers.h"

// Stays Yes unless files.lst is absent, unreadable or names an absent file; when it is No,
// runProgram prints the missing-files text and stops.
std::int16_t filesPresent = Yes;
std::int16_t mouseMissing = No;
std::int16_t vgaMissing = No;
std::int16_t titleQuit = No;

void resetProgramFlags() {
    filesPresent = Yes;
    mouseMissing = vgaMissing = titleQuit = No;
}

void checkRequiredFiles() {
    filesPresent = Yes;
    // Without files.lst nothing else is checked, and no line names the list itself.
    if (!fileExists("files.lst")) {
        filesPresent = No;
        return;
    }
    FileRead list = readFile("files.lst");
    if (!list.ok()) {
        // Only a list too large to read gets a line of its own; other read failures just clear the
        // flag.
        if (list.status == ReadStatus::TooLarge) {
            printText("files.lst");
            tabTo(20);
            printLine("is too large!!!!");
        }
        filesPresent = No;
        return;
    }
    std::string text(list.bytes.begin(), list.bytes.end());
    std::size_t pos = 0;
    // For a last line without a newline, end becomes text.size(), and pos = end + 1 then passes
    // the size, so the loop stops.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(pos, end - pos);
        pos = end + 1;
        // blanks around a name and blank lines carry no meaning
        auto first = name.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        // For example, "  tiles.gra\r" is trimmed to "tiles.gra" before the lookup.
        name = name.substr(first, name.find_last_not_of(" \t\r") - first + 1);
        // Each absent name gets its own line and the check goes on, so the screen lists all of
        // them, not just the first.
        if (!fileExists(name)) {
            printText(name);
            tabTo(20);
            printLine("is not in the directory!!!!");
            filesPresent = No;
        }
    }
}

void showTitleScreen() {
    mouseHide();
    loadScreenPicture("kvmatitl.gra");
    mouseShow();
    for (;;) {
        // Closing the window on the title is the quit strip.
        if (takeCloseRequest()) {
            titleQuit = Yes;
            return;
        }
        Click click;
        if (!pollClick(click)) continue;
        // Both strips lie on rows 184..199: x 0..63 goes on into the editor, x 256..319 quits; any
        // other click is ignored.
        if (click.y >= 184 && click.y <= 199 && click.x >= 0 && click.x <= 63) return;
        if (click.y >= 184 && click.y <= 199 && click.x >= 256 && click.x <= 319) {
            titleQuit = Yes;
            return;
        }
    }
}

std::int16_t confirmQuit() {
    showBox(BoxId::Exitp, Yes);
    std::int16_t answer = askConfirmation(buffers.eraseButtons);
    takeCloseRequest();  // a close while the box asked is answered by the box
    return answer;
}

void runProgram() {
    if (!filesPresent) {
        printLine("");
        printLine("One or more of the above files is missing.  Please check the archive for");
        printLine("for the missing files, place them into the directory, and try again.");
        return;
    }
    // A zero from either probe counts as absent; both are probed before any message, so both
    // messages can be printed together.
    mouseMissing = mouseReset() == 0 ? Yes : No;
    vgaMissing = vgaPresent() == 0 ? Yes : No;
    if (mouseMissing || vgaMissing) {
        clearScreen();
        if (mouseMissing) {
            printLine("A Microsoft or Compatable mouse driver must be loaded before running");
            printLine("this program.");
        }
        if (vgaMissing) {
            printLine("A VGA/MCGA graphics card and monitor must be present before running this");
            printLine("program.");
        }
        return;
    }
    setGraphicsMode();
    printLine("Loading Data.....");
    loadResources();
    showTitleScreen();
    if (titleQuit) {
        mouseHide();
        setTextMode();
        return;
    }
    mouseHide();
    clearScreen();
    mouseShow();
    openIndex();
    if (!classicMode) {
        // maps whose save was cut off before their record get one back
        FolderLockScope lock(".", 2000);
        // When another holder has the folder lock, recovery is skipped for this run.
        if (!lock.busy()) recoverOrphanMaps();
    }
    // No question box is shown; the step this clear records is then dropped by resetEditHistory
    // below.
    clearMap(No);
    drawToolPanel();
    resetEditHistory();  // the empty map to start from is no step to undo
    setHighlight(HighlightKind::TerrainButton, 5, 1);
    drawFrame();
    redrawView();
    // Each pass edits until runEditLoop returns, then asks; a no redraws the view over the box and
    // editing resumes.
    while (!quitRequested) {
        runEditLoop();
        quitRequested = confirmQuit();
        if (!quitRequested) redrawView();
    }
    // The title-quit path returns before openIndex, so only this path closes the index.
    closeIndex();
    mouseHide();
    setTextMode();
}

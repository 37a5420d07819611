#include "control/DUZIRI.h"

#include <iostream>

#include "model/map_model.h"
#include "control/program_flow.h"
#include "editor/edit_history.h"
#include "kit/resources.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"
#include "storage/map_index.h"

namespace {

// Start-up ended on missing files or devices: the text screen said so in the
// program's words; standard error says, in one line, what to do about it.
bool startupRefused() {
    const char* advice = nullptr;
    if (!filesPresent) advice = "data files are missing here: start the editor in the folder that holds them";
    else if (mouseMissing) advice = "no pointing device: start the editor where a mouse can reach it";
    else if (vgaMissing) advice = "no display: start the editor on a desktop (or set DISPLAY)";
    if (!advice) return false;
    std::cerr << "kelvane: " << advice << '\n';
    return true;
}

}  // namespace

int runDuziri() {
    createBuffers();
    resetEditingState();
    resetEditHistory();
    resetProgramFlags();
    try {
        checkRequiredFiles();
        runProgram();
        return startupRefused() ? 1 : 0;
    } catch (const RunStopped&) {
        // stopped from outside: close what is open, save nothing
        closeIndex();
        setTextMode();
        return 0;
    } catch (const ProgramError& e) {
        closeIndex();
        setTextMode();
        printLine(e.what());
        return 1;
    }
}

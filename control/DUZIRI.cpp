#include "control/DUZIRI.h"

#include <iostream>

#include "control/map_model.h"
#include "control/program_flow.h"
#include "editor/edit_history.h"
#include "kit/resources.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/program_error.h"
#include "platform/screen.h"
#include "storage/map_index.h"

int runDuziri() {
    createBuffers();
    resetEditingState();
    resetEditHistory();
    resetProgramFlags();
    try {
        checkRequiredFiles();
        runProgram();
        return 0;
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

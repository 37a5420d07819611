// The window program's command-line switches.
#pragma once

#include <string>

#include "platform/window/window_state.h"

struct ParsedOptions {
    WindowOptions options;
    bool help = false;
    std::string error;  // non-empty: the command line was refused
};

ParsedOptions parseWindowOptions(int argc, char** argv);
const char* windowUsage();

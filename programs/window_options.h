// The window program's command-line switches.
#pragma once

#include <string>

#include "backends/window/window_state.h"

struct ParsedOptions {
    WindowOptions options;
    bool help = false;   // --help: show usage and stop
    std::string record;  // --record FILE: the session as a script
    bool classic = false;  // --classic: the classic editor exactly
    std::string error;   // non-empty: the command line was refused
    std::string usage;   // the help text
};

ParsedOptions parseWindowOptions(int argc, char** argv);

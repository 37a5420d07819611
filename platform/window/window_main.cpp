// The window program: reads its switches and runs the editor in a window.
#include <iostream>

#include "control/DUZIRI.h"
#include "platform/window/window_options.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = parseWindowOptions(argc, argv);
    if (parsed.help) {
        std::cout << windowUsage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "kelvane: " << parsed.error << '\n' << windowUsage();
        return 2;
    }
    windowState.options = parsed.options;
    const int status = runDuziri();
    closeWindowBackend();
    return status;
}

// The window program: reads its switches and runs the editor in a window.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "control/DUZIRI.h"
#include "model/classic.h"
#include "platform/host/data_folder.h"
#include "platform/host/maps_folder.h"
#include "platform/pc/input_record.h"
#include "platform/pc/probes.h"
#include "programs/window_options.h"

int main(int argc, char** argv) {
    const ParsedOptions parsed = parseWindowOptions(argc, argv);
    if (parsed.help) {
        std::cout << parsed.usage;
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "kelvane: " << parsed.error << '\n' << parsed.usage;
        return 2;
    }
    windowState.options = parsed.options;
    classicMode = parsed.classic;
    if (!parsed.record.empty()) {
        // named from where the user started the program, before it moves to its maps folder
        std::string path = parsed.record;
        if (path.front() != '/') {
            char here[4096];
            if (::getcwd(here, sizeof here)) path = std::string(here) + "/" + path;
        }
        if (auto failure = startInputRecord(path); !failure.empty()) {
            std::cerr << "kelvane: cannot write the record " << parsed.record << ": " << failure << '\n';
            return 1;
        }
        if (classicMode) recordNote("recorded with --classic: play it back with kelvane-headless --classic");
    }
    if (auto folder = chosenMapsFolder(std::getenv(MapsFolderVariable), std::getenv(StartVariable), std::getenv("HOME"))) {
        if (auto failure = enterMapsFolder(*folder)) {
            std::cerr << "kelvane: cannot use the maps folder " << *failure << '\n';
            return 1;
        }
    }
    // Installed, the editor works in any folder: without data files of its own
    // there, the ones installed beside the program serve.
    if (auto data = installedDataFolder("/proc/self/exe")) setFallbackDataFolder(*data);
    const int status = runDuziri();
    stopInputRecord();
    closeWindowBackend();
    return status;
}

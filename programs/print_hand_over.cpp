#include "programs/print_hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "tools/tool_error.h"

namespace fs = std::filesystem;

// KV_PRINT_HELPER_FROM_BIN, set by the build: where an installed
// kvtool-print lies, from the folder of the installed kvtool.

void handPrintOver(char** argv) {
    std::error_code ec;
    // the real file, so that a link to kvtool elsewhere still finds its helper
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw ToolError("cannot find where kvtool is, to start its printing helper: " + ec.message());
    const fs::path folder = self.parent_path();
    const fs::path places[] = {folder / "kvtool-print", (folder / KV_PRINT_HELPER_FROM_BIN).lexically_normal()};
    for (const fs::path& helper : places) {
        if (!fs::is_regular_file(helper, ec)) continue;
        std::cout.flush();
        execv(helper.c_str(), argv);
        throw ToolError(helper.string() + ": cannot start the printing helper: " + std::strerror(errno));
    }
    throw ToolError("the printing helper is missing (looked for " + places[0].string() + " and " +
                    places[1].string() + "); install kvtool again");
}

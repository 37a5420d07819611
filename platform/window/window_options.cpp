// Parsing of --scale N, --aspect, --fullscreen and --help.
#include "platform/window/window_options.h"

#include <charconv>
#include <cstring>

// The usage text is one string literal built from adjacent pieces, so the caller gets a pointer to
// static text that lives for the whole program.
const char* windowUsage() {
    return "Usage: kelvane [--scale N] [--aspect] [--fullscreen] [--help]\n"
           "Runs the map editor in a window, in the current directory (where its data files are).\n"
           "  --scale N     window size: N times 320 x 200 (1..16, default 3)\n"
           "  --aspect      show the 200 rows as 240, as on a 4:3 monitor (F12 toggles)\n"
           "  --fullscreen  start in full screen (Alt+Enter or F11 toggles)\n"
           "  --help        show this text\n";
}

// Reading stops at the first refused switch, so later switches are never read, while help and
// options set before it stay set.
ParsedOptions parseWindowOptions(int argc, char** argv) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help does not end the loop, so a bad switch after it still fills in error; the caller
        // checks help first.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--aspect") {
            parsed.options.aspect = true;
        } else if (arg == "--fullscreen") {
            parsed.options.fullscreen = true;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg == "--scale") {
                // A trailing "--scale" with nothing after it is refused here rather than reading
                // past argv.
                if (i + 1 >= argc) {
                    parsed.error = "--scale needs a number";
                    return parsed;
                }
                value = argv[++i];
            } else {
                value = arg.substr(8);
            }
            int scale = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
            // from_chars must use up the whole value and give 1..16, so "4x", an empty "--scale="
            // and "17" are all refused.
            if (ec != std::errc{} || end != value.data() + value.size() || scale < 1 || scale > 16) {
                parsed.error = "--scale wants a whole number from 1 to 16, not '" + value + "'";
                return parsed;
            }
            parsed.options.scale = scale;
        } else {
            parsed.error = "unknown switch '" + arg + "'";
            return parsed;
        }
    }
    return parsed;
}

// Parsing of --scale N, --classic, --record FILE, --aspect, --fullscreen and --help.
#include "programs/window_options.h"

#include <CLI/CLI.hpp>

ParsedOptions parseWindowOptions(int argc, char** argv) {
    ParsedOptions parsed;
    CLI::App app{"Runs the map editor in a window, in the current directory (where its data files are).", "kelvane"};
    // The scale is written straight into the options, so the default WindowOptions gives applies
    // when --scale is absent; CLI's Range refuses anything outside 1..16.
    app.add_option("--scale", parsed.options.scale, "window size: N times 320 x 200 (1..16, default 3; at most what the display fits)")
        ->check(CLI::Range(1, 16))
        ->type_name("N");
    app.add_flag("--classic", parsed.classic, "the classic editor exactly: no undo, dragging, fill, keys or title read-outs");
    app.add_option("--record", parsed.record,
                   "write the session's clicks, drags, keys and wheel to FILE as a script that kelvane-headless "
                   "plays back (attach it to a bug report)")
        ->type_name("FILE");
    app.add_flag("--aspect", parsed.options.aspect, "show the 200 rows as 240, as on a 4:3 monitor (F12 toggles)");
    app.add_flag("--fullscreen", parsed.options.fullscreen, "start in full screen (Alt+Enter or F11 toggles)");
    // Parse failures become fields, not exceptions: help sets help and any other refusal stores
    // its message in error, leaving main to decide the exit status.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        parsed.help = true;
    } catch (const CLI::ParseError& e) {
        parsed.error = e.what();
    }
    // The usage text is filled in on every path, so main can print it after help and after an
    // error alike.
    parsed.usage = app.help();
    return parsed;
}

// kelvane-headless: runs the editor in the current folder with its input taken
// from a script. Exit status 0 when the script is used up or the program ends,
// 1 when the program stopped on an error or a command (a shot) failed, 2 when
// the command line or the script is refused.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "control/DUZIRI.h"
#include "model/classic.h"
#include "backends/script/script_backend.h"

int main(int argc, char** argv) {
    ScriptSettings settings;
    std::string scriptPath;
    CLI::App app{"Runs the editor in the current folder, taking its input from SCRIPT.", "kelvane-headless"};
    app.add_flag("--classic", classicMode, "the classic editor exactly: no undo, dragging, fill, keys or title read-outs");
    app.add_flag("--no-mouse", [&](std::int64_t) { settings.mousePresent = false; },
                 "as if no mouse driver were loaded");
    app.add_flag("--no-vga", [&](std::int64_t) { settings.displayPresent = false; },
                 "as if the display could not show 320 x 200 in 256 colours");
    app.add_option("SCRIPT", scriptPath, "the script; - reads standard input")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "kelvane-headless: " << e.what() << '\n' << app.help();
        return 2;
    }
    std::string text;
    if (scriptPath == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::cerr << "kelvane-headless: cannot read " << scriptPath << '\n';
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    try {
        startScript(parseScript(text), settings);
    } catch (const ScriptError& e) {
        std::cerr << scriptPath << ": " << e.what() << '\n';
        return 2;
    }
    int status = runDuziri();
    if (!scriptFailure().empty()) {
        std::cerr << "kelvane-headless: " << scriptPath << ": " << scriptFailure() << '\n';
        return 1;
    }
    if (scriptCommandsLeft() > 0)
        std::cerr << "kelvane-headless: the program ended with " << scriptCommandsLeft()
                  << " command(s) left, from line " << scriptNextLine() << '\n';
    return status;
}

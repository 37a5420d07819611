// kelvane-headless: runs the editor in the current folder with its input taken
// from a script. Exit status 0 when the script is used up or the program ends.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "control/DUZIRI.h"
#include "platform/script/script_backend.h"

int main(int argc, char** argv) {
    ScriptSettings settings;
    std::string scriptPath;
    // The first argument not starting with '-' is the script; a second such argument, or any
    // unknown option, is refused with status 2.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-mouse") settings.mousePresent = false;
        else if (arg == "--no-vga") settings.displayPresent = false;
        else if (arg == "-h" || arg == "--help") {
            std::cout << "usage: kelvane-headless [--no-mouse] [--no-vga] SCRIPT\n"
                         "Runs the editor in the current folder, taking its input from SCRIPT.\n";
            return 0;
        } else if (scriptPath.empty() && (arg.empty() || arg[0] != '-')) scriptPath = arg;
        else {
            std::cerr << "kelvane-headless: unknown argument '" << arg << "'\n";
            return 2;
        }
    }
    // Without a script there is no input to drive the editor, so it does not start.
    if (scriptPath.empty()) {
        std::cerr << "usage: kelvane-headless [--no-mouse] [--no-vga] SCRIPT\n";
        return 2;
    }
    std::string text;
    if (scriptPath == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        // The file is read in binary mode so the script's bytes reach parseScript unchanged.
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
        // The script is parsed and installed before the editor starts; a parse error is reported
        // as the path followed by the message, and nothing runs.
        startScript(parseScript(text), settings);
    } catch (const ScriptError& e) {
        std::cerr << scriptPath << ": " << e.what() << '\n';
        return 2;
    }
    int status = runDuziri();
    if (scriptCommandsLeft() > 0)
        std::cerr << "kelvane-headless: the program ended with " << scriptCommandsLeft()
                  << " command(s) left, from line " << scriptNextLine() << '\n';
    return status;
}

// kvtool's map commands: render, minimap, export, import, list and check.
#pragma once

#include <functional>

namespace CLI {
class App;
}

// Adds the map subcommands to the tool's command line.
void addMapCommands(CLI::App& app);

// Runs a command's work: a ToolError (or the editor loaders' ProgramError)
// becomes "kvtool NAME: message" on the error stream, and a status other than
// 0 ends the tool with it, through CLI11's silent runtime error.
void runCommand(const char* name, const std::function<int()>& work);

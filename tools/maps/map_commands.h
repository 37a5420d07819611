// kvtool's map commands: render, minimap, export, import, generate, rename,
// print, list and check.
#pragma once

#include <functional>
#include <string>

#include "storage/map_file.h"

namespace CLI {
class App;
}

struct PrintOptions;

// Makes a map's pages as a PDF's bytes and returns how many (printMap).
using PrintDrawing = int (*)(const MapImage& map, const PrintOptions& options, std::string& pdf);

// Adds the map subcommands to the tool's command line. kvtool itself does not
// link the PDF drawing: its print checks the options, then calls
// printHandOver, which hands the whole command to the printing helper and
// does not return.
void addMapCommands(CLI::App& app, const std::function<void()>& printHandOver);

// The print subcommand alone, drawing its pages with `draw`: the printing
// helper's command line.
void addPrintCommand(CLI::App& app, PrintDrawing draw);

// Runs a command's work: a ToolError (or the editor loaders' ProgramError)
// becomes "kvtool NAME: message" on the error stream, and a status other than
// 0 ends the tool with it, through CLI11's silent runtime error.
void runCommand(const char* name, const std::function<int()>& work);

// Parses the tool's command line and runs the command it names; returns the
// exit status. A mistake in using the tool is said in one line naming it
// (an unknown command with the nearest known one, a missing or refused option)
// with status 2; with no command at all, the help, status 2.
int runToolCommandLine(CLI::App& app, int argc, char** argv);

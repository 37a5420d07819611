// kvtool-print: kvtool's print command in a program of its own, so that only
// printing loads cairo and its font and X libraries; every other kvtool
// command starts without them. kvtool checks the options, then hands its
// whole command line over to this program, which reads it again and prints.
#include <CLI/CLI.hpp>

#include "tools/maps/map_commands.h"
#include "tools/print/map_print.h"

int main(int argc, char** argv) {
    CLI::App app{"Kelvane Map Editor companion tool: print", "kvtool"};
    app.require_subcommand(1);
    addPrintCommand(app, printMap);
    return runToolCommandLine(app, argc, argv);
}

// kvtool's map commands: render, minimap, export, import, list and check.
#pragma once

namespace CLI {
class App;
}

// Adds the map subcommands to the tool's command line.
void addMapCommands(CLI::App& app);

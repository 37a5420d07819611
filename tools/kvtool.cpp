// kvtool: the companion command-line tool.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Kelvane Map Editor companion tool"};
    app.require_subcommand(1);
    CLI11_PARSE(app, argc, argv);
    return 0;
}

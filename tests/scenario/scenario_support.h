// Runs the whole program through kelvane-headless in a scratch folder and
// reads back what it wrote: its text output, its files and its screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/png_file.h"

namespace scenario {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out;  // standard output: the text screen
    std::string err;
};

// A fresh folder under the system's temporary folder, removed at the end.
struct Scratch {
    fs::path dir;
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Copies every file of the committed data folder into the scratch folder.
    void copyData() const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    fs::path path(const std::string& name) const { return dir / name; }

    RunResult run(const std::string& script, const std::string& switches = "") const;
    IndexedPicture shot(const std::string& name) const;
};

fs::path dataDir();

// A button table from a .but file of the data folder, as the program loads it.
std::vector<std::int16_t> buttonTable(const std::string& file);
// The centre of button i (1-based) of a table, in screen pixels.
std::pair<int, int> buttonCentre(const std::vector<std::int16_t>& table, int i);
// "click X Y" at the centre of button i of a .but file.
std::string clickButton(const std::string& file, int i);

// The script lines that leave the title for the editor.
std::string enterEditor();

}  // namespace scenario

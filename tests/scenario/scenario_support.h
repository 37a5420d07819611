// Runs the whole program through kelvane-headless in a scratch folder and
// reads back what it wrote: its text output, its files and its screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/png_file.h"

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

// Every program a scenario starts runs under a time limit: a run that hangs is
// stopped and fails its test instead of stalling the suite. timed(PROGRAM) is
// the start of a shell command line for it; runShell runs such a line and gives
// the exit status (-1 when the program did not exit by itself).
constexpr int RunTimeoutSeconds = 120;
std::string timed(const std::string& program);
int runShell(const std::string& commandLine);

// A button table from a .but file of the data folder, as the program loads it.
std::vector<std::int16_t> buttonTable(const std::string& file);
// The centre of button i (1-based) of a table, in screen pixels.
std::pair<int, int> buttonCentre(const std::vector<std::int16_t>& table, int i);
// "click X Y" at the centre of button i of a .but file.
std::string clickButton(const std::string& file, int i);

// The script lines that leave the title for the editor.
std::string enterEditor();

// The words of a resource file's data, as the program loads them.
std::vector<std::int16_t> resourceWords(const std::string& file);

// The text drawn with the program's font at (x, y), n cells left to right; a
// cell that matches no glyph reads as '~'.
std::string textAt(const IndexedPicture& shot, int x, int y, int n);

// True when the picture at (x, y) is exactly the ImageBlock in the slot.
bool showsBlock(const IndexedPicture& shot, int x, int y, const std::vector<std::int16_t>& words,
                std::size_t firstWord, int rowsToCompare = -1);

// The cells of a map file the program saved: (column, row) -> code.
struct SavedMap {
    int width = 0, height = 0, sizeCode = 0;
    std::vector<std::int16_t> cells;
    int at(int column, int row) const { return cells[(row - 1) * width + (column - 1)]; }
};
SavedMap readSavedMap(const Scratch& s, const std::string& name);

// Script pieces built from the button tables.
std::string openOptions();           // edit panel's options button
std::string backToEditing();         // options panel's back button
std::string saveAsNewMap();          // from the edit panel: options, save, save as new, back
std::string chooseBrush(int terrain, int level);  // from level 0

}  // namespace scenario

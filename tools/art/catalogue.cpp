/*
 * Builds every generated data file in memory and writes them to a folder. generateArt puts the
 * palette text first, then the output of each maker in a fixed order, and appends files.lst last;
 * writeArt makes the folder and then writes each file under its name inside it.
 */
#include "tools/art/catalogue.h"

#include <cstring>

#include "platform/host/file_system.h"
#include "tools/art/data_reading.h"
#include "tools/art/glyphs.h"
#include "tools/art/palette.h"
#include "tools/art/pieces.h"
#include "tools/art/tiles.h"
#include "tools/tool_error.h"

namespace art {

std::vector<DataFile> generateArt() {
    std::vector<DataFile> files;
    std::string palette = paletteFileText(artPalette());
    files.push_back({"kvmashp1.dat", std::vector<std::uint8_t>(palette.begin(), palette.end())});
    auto add = [&files](std::vector<DataFile> more) {
        for (auto& f : more) files.push_back(std::move(f));
    };
    add(makeFrameFiles());
    files.push_back(makeTileFile());
    add(makeBoxFiles());
    add(makeEditPanelFiles());
    add(makeOptionsPanelFiles());
    files.push_back(makeFontFile());
    files.push_back(makeMinimapColourFile());
    add(makeBrowserFiles());
    add(makePlaqueFiles());
    files.push_back(makeTitleFile());

    // files.lst names every file added so far, one per line, in the order above. It does not list
    // itself, because it is pushed after this loop.
    std::string list;
    for (const auto& f : files) list += f.name + "\n";
    files.push_back({"files.lst", std::vector<std::uint8_t>(list.begin(), list.end())});
    return files;
}

void writeArt(const std::string& folder) {
    if (int error = makeFolder(folder)) throw ToolError(folder + ": cannot be made (" + std::strerror(error) + ")");
    for (const auto& f : generateArt()) {
        writeBytes(folder + "/" + f.name, f.bytes);
    }
}

}  // namespace art

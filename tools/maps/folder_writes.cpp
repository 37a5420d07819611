#include "tools/maps/folder_writes.h"

#include <filesystem>
#include <system_error>

#include "control/map_model.h"
#include "kit/font.h"
#include "storage/map_index.h"
#include "tools/tool_error.h"

namespace fs = std::filesystem;

namespace {

// The editor reads and writes its maps in the current folder; the tool's
// process moves there for the rest of its run.
void enterFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw ToolError(dir + ": not a folder");
    fs::current_path(dir, ec);
    if (ec) throw ToolError(dir + ": cannot be entered (" + ec.message() + ")");
    if (!openIndex()) throw ToolError(dir + ": " + IndexFileName + " can be neither opened nor created");
}

std::string numbered(std::int16_t n) { return "map " + std::to_string(n) + " (" + mapFileName(n) + ")"; }

// The editor's own words for a failed save, without its padding blanks.
std::string saveFailure(MapFileResult result) {
    std::string words = mapFileMessage(result), out;
    for (char c : words)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
}

}  // namespace

std::string editorDescription(const std::string& text) {
    if (text.size() > DescriptionLength)
        throw ToolError("the description \"" + text + "\" is " + std::to_string(text.size()) +
                        " characters long; the editor keeps " + std::to_string(DescriptionLength));
    std::string out;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (glyphIndex(c) == 0)
            throw ToolError("the description \"" + text + "\" holds '" + std::string(1, c) +
                            "', which the editor cannot show (it shows letters, digits, blanks and . , ' - : ! ?)");
        out += c;
    }
    return out;
}

std::int16_t addMapToFolder(const std::string& dir, const MapImage& map, const std::string& description,
                            std::int16_t number, bool force) {
    std::string text = editorDescription(description);
    enterFolder(dir);
    if (number == 0) {
        std::int16_t count = countMaps();
        if (count >= 32767) throw ToolError(dir + ": the folder holds 32767 maps, as many as the editor lists");
        number = static_cast<std::int16_t>(count + 1);
    }
    if (!force && mapFileExists(number))
        throw ToolError(dir + ": " + numbered(number) + " exists; give --force to replace it");
    mapWidth = map.width;
    mapHeight = map.height;
    mapSize = map.sizeCode;
    for (int row = 1; row <= map.height; ++row)
        for (int column = 1; column <= map.width; ++column)
            hexMap.at(column, row) = map.cells[static_cast<std::size_t>(row - 1) * map.width + (column - 1)];
    mapDescription = fitDescription(text);
    MapFileResult result = saveMap(number);
    closeIndex();
    if (result != MapFileResult::Ok) throw ToolError(dir + ": " + numbered(number) + ": " + saveFailure(result));
    return number;
}

void renameMapInFolder(const std::string& dir, std::int16_t number, const std::string& description) {
    std::string text = editorDescription(description);
    enterFolder(dir);
    if (number < 1 || (number > countMaps() && !mapFileExists(number)))
        throw ToolError(dir + ": there is no map " + std::to_string(number) + " (the index has " +
                        std::to_string(countMaps()) + " records)");
    bool written = writeIndexRecord(number, fitDescription(text));
    closeIndex();
    if (!written) throw ToolError(dir + ": " + IndexFileName + " cannot be written");
}

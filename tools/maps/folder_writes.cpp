#include "tools/maps/folder_writes.h"

#include <cstring>
#include <iostream>

#include "model/map_model.h"
#include "kit/font.h"
#include "platform/host/file_system.h"
#include "platform/host/folder_lock.h"
#include "storage/map_index.h"
#include "storage/map_numbers.h"
#include "tools/maps/printable_text.h"
#include "tools/tool_error.h"

namespace {

// The editor reads and writes its maps in the current folder; the tool's
// process moves there for the rest of its run.
void moveIntoFolder(const std::string& dir) {
    if (!isFolder(dir)) throw ToolError(dir + ": not a folder");
    if (int error = enterFolder(dir)) throw ToolError(dir + ": cannot be entered (" + std::strerror(error) + ")");
    if (!openIndex()) {
        if (indexIsLink())
            throw ToolError(dir + ": " + IndexFileName +
                            " is a symbolic link, which is never written through; put the index itself in the folder");
        throw ToolError(dir + ": " + IndexFileName + " can be neither opened nor created");
    }
}

// The folder held for the steps that go together; maps that lost their
// record on the way get one back first, and the user hears of it.
struct HeldFolder {
    FolderLockScope lock;
    explicit HeldFolder(const std::string& dir) {
        if (lock.busy()) {
            closeIndex();
            throw ToolError(dir + ": another program is saving into this folder; try again in a moment");
        }
        for (std::int16_t n : recoverOrphanMaps())
            std::cerr << "kvtool: " << printableText(dir) << ": " << mapFileName(n) << " had no record in " << IndexFileName
                      << "; it is listed again as \"" << recoveredDescription(n) << "\"\n";
    }
};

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
    // judged by characters as the user typed them, not by the bytes of UTF-8
    const std::vector<std::string> characters = charactersOf(text);
    if (characters.size() > DescriptionLength)
        throw ToolError("the description \"" + text + "\" is " + std::to_string(characters.size()) +
                        " characters long; the editor keeps " + std::to_string(DescriptionLength));
    std::string out;
    for (const std::string& character : characters) {
        char c = character.size() == 1 ? character[0] : '\0';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0' || glyphIndex(c) == 0)
            throw ToolError("the description \"" + text + "\" holds '" + character +
                            "', which the editor cannot show (it shows letters, digits, blanks and . , ' - : ! ?)");
        out += c;
    }
    return out;
}

std::int16_t addMapToFolder(const std::string& dir, const MapImage& map, const std::string& description,
                            std::int16_t number, bool force) {
    std::string text = editorDescription(description);
    moveIntoFolder(dir);
    HeldFolder held(dir);
    if (number == 0) {
        number = firstFreeMapNumber();
        if (number == 0) {
            closeIndex();
            throw ToolError(dir + ": every map number up to 32767 is taken, as many as the editor lists");
        }
    }
    // Whoever wrote that map, it is kept: the tool never offers to replace it.
    if (!force && !mapNameFree(number)) {
        closeIndex();
        throw ToolError(dir + ": " + numbered(number) + " exists and is kept; leave out --number to add the map " +
                        "as the first free number");
    }
    const int recordsBefore = countMaps();
    MapFileResult result = writeMap(number, map, fitDescription(text));
    closeIndex();
    if (result != MapFileResult::Ok) throw ToolError(dir + ": " + numbered(number) + ": " + saveFailure(result));
    // A number past the next free one leaves the records between blank, and the
    // editor's browser lists each of them as a row that loads nothing.
    const int firstBlank = recordsBefore + 1, lastBlank = number - 1;
    if (firstBlank == lastBlank)
        std::cerr << "kvtool: " << printableText(dir) << ": record " << firstBlank
                  << " is left blank: the editor lists it as a row that loads nothing\n";
    else if (firstBlank < lastBlank)
        std::cerr << "kvtool: " << printableText(dir) << ": records " << firstBlank << "-" << lastBlank
                  << " are left blank: the editor lists them as rows that load nothing\n";
    return number;
}

void renameMapInFolder(const std::string& dir, std::int16_t number, const std::string& description) {
    std::string text = editorDescription(description);
    moveIntoFolder(dir);
    HeldFolder held(dir);
    if (number < 1 || (number > countMaps() && !mapFileExists(number)))
        throw ToolError(dir + ": there is no map " + std::to_string(number) + " (the index has " +
                        std::to_string(countMaps()) + " records)");
    bool written = writeIndexRecord(number, fitDescription(text));
    closeIndex();
    if (!written) throw ToolError(dir + ": " + IndexFileName + " cannot be written");
}

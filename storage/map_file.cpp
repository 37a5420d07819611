/*
 * Reads and writes the text map files and turns the results into the user's messages.
 * formatMapFile prints a header of width, height and size code in 14-column zones, then one signed
 * cell code per CR LF line; parseMapFile reads the numbers back and changes the image only when
 * every one of them is sound. writeMap and readMap pair each file with its record in the index,
 * and saveMap and loadMap connect them to the editor's current map and description.
 */
#include "storage/map_file.h"

#include "kit/number_reader.h"
#include "platform/host/files.h"
#include "platform/pc/probes.h"
#include "storage/map_index.h"

// For example, 7 gives "map7.dat".
std::string mapFileName(std::int16_t n) { return "map" + std::to_string(n) + ".dat"; }

std::int16_t mapFileExists(std::int16_t n) { return fileExists(mapFileName(n)); }

std::int16_t mapNumberOf(const std::string& name) {
    // "map1.dat" is 8 characters and "map32767.dat" is 12, so no other length can be a valid map
    // name.
    if (name.size() < 8 || name.size() > 12) return 0;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string n;
    for (char c : name) n += lower(c);
    // Prefix and suffix are checked on the lower-cased copy, so "MAP12.DAT" becomes "map12.dat",
    // leaves the digits "12" and gives 12.
    if (n.compare(0, 3, "map") != 0 || n.compare(n.size() - 4, 4, ".dat") != 0) return 0;
    std::string digits = n.substr(3, n.size() - 7);
    // A leading zero is refused so each number has exactly one name; "map07.dat" and "map0.dat"
    // both give 0.
    if (digits.empty() || digits[0] == '0') return 0;
    long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    // At most five digits reach here, so v fits in long; "map40000.dat" passes every digit check
    // but gives 0.
    return v <= 32767 ? static_cast<std::int16_t>(v) : 0;
}

namespace {

// Sign character (blank or '-'), digits, one blank.
void appendNumber(std::string& out, int value) {
    // For example, -5 appends "-5 " and 12 appends " 12 ".
    out += value < 0 ? '-' : ' ';
    out += std::to_string(value < 0 ? -value : value);
    out += ' ';
}

// Blanks up to the next print zone of 14 characters (always at least one).
void padToZone(std::string& line) {
    // The do-while adds one blank even when the line already ends on a zone boundary, so two
    // numbers are never run together.
    do line += ' ';
    while (line.size() % 14 != 0);
}

}  // namespace

std::string formatMapFile(const MapImage& map) {
    HexMap cells;
    for (int row = 1; row <= map.height; ++row)
        for (int column = 1; column <= map.width; ++column) cells.at(column, row) = map.at(column, row);
    return formatMapFile(map.width, map.height, map.sizeCode, cells);
}

std::string formatMapFile(std::int16_t width, std::int16_t height, std::int16_t sizeCode, const HexMap& map) {
    std::string line;
    // For 16 x 17 with code 1: " 16 " is padded to column 14, " 17 " to column 28, then " 1 " ends
    // the header line.
    appendNumber(line, width);
    padToZone(line);
    appendNumber(line, height);
    padToZone(line);
    appendNumber(line, sizeCode);
    std::string out = line + "\r\n";
    // About six bytes per cell line are reserved up front; longer lines only make the string grow
    // again.
    out.reserve(out.size() + static_cast<std::size_t>(width) * height * 6);
    // Rows are written in order with the column changing fastest, and both are counted from 1.
    for (int row = 1; row <= height; ++row)
        for (int col = 1; col <= width; ++col) {
            appendNumber(out, map.at(col, row));
            out += "\r\n";
        }
    return out;
}

bool parseMapFile(const std::vector<std::uint8_t>& text, MapImage& image, std::string* fault) {
    auto refuse = [&](std::string why) {
        if (fault) *fault = std::move(why);
        return false;
    };
    NumberReader reader{text};
    std::int32_t header[3];
    for (int i = 0; i < 3; ++i) {
        switch (readNumber(reader, header[i])) {
            case NumberRead::Ok: break;
            case NumberRead::End:
                // An empty file is told apart from one that stops before its three header numbers.
                return refuse(i == 0 && text.empty() ? "the file is empty" : "the file ends inside its first line");
            case NumberRead::Bad: return refuse("its first line holds something that is not a number");
        }
    }
    std::int16_t width, height;
    // The three header numbers must agree: the size code must be known to sizeDimensions and give
    // exactly the stated width and height, so "32 17 2" passes and "16 17 2" is refused.
    if (!sizeDimensions(header[2], width, height) || header[0] != width || header[1] != height)
        return refuse("its first line says " + std::to_string(header[0]) + " x " + std::to_string(header[1]) +
                      ", size code " + std::to_string(header[2]) +
                      ", which is not 16 x 17 (1), 32 x 17 (2), 16 x 34 (3) or 32 x 34 (4)");
    // Cells are collected in a local vector, so a failure part way through leaves the caller's
    // image untouched.
    std::vector<CellCode> cells(static_cast<std::size_t>(width) * height, 0);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        std::int32_t v;
        auto where = [&] {
            // The cell index becomes a 1-based column and row; with width 32, k = 33 names cell
            // (2, 2).
            return "cell (" + std::to_string(k % width + 1) + ", " + std::to_string(k / width + 1) + ")";
        };
        switch (readNumber(reader, v)) {
            case NumberRead::Ok:
                // Values are checked against the 16-bit signed range before the cast, so 40000 is
                // refused instead of wrapping.
                if (v < -32768 || v > 32767) return refuse(where() + " holds " + std::to_string(v) + ", out of range");
                break;
            case NumberRead::End:
                return refuse("the file ends after " + std::to_string(k) + " of its " + std::to_string(cells.size()) +
                              " cells");
            case NumberRead::Bad: return refuse(where() + " is not a number");
        }
        cells[k] = static_cast<CellCode>(v);
    }
    // The image is filled only after every cell has been read; any text after the last cell is not
    // examined.
    image.width = width;
    image.height = height;
    image.sizeCode = static_cast<std::int16_t>(header[2]);
    image.cells = std::move(cells);
    return true;
}

MapFileResult writeMap(std::int16_t n, const MapImage& map, const std::string& description) {
    // A map file written without its record would be an orphan; a link is
    // never written through.
    if (indexIsLink()) return MapFileResult::IndexIsLink;
    // The name written stays lower case, even when an upper-case copy exists.
    WriteResult written = replaceWholeFile(mapFileName(n), formatMapFile(map));
    // A full disk is reported on its own; every other write failure counts as not writable.
    if (written.status == WriteStatus::DiskFull) return MapFileResult::DiskFull;
    if (!written.ok()) return MapFileResult::NotWritable;
    // When the index record fails, the map file has already been replaced, which is why this
    // result differs from NotWritable.
    return writeIndexRecord(n, description) ? MapFileResult::Ok : MapFileResult::IndexFailed;
}

MapFileResult readMap(std::int16_t n, MapImage& map, std::string& description) {
    // The largest map file is 6561 bytes; generous spacing stays far below this.
    constexpr std::size_t LargestMapFile = 1u << 20;
    // The read is capped at LargestMapFile bytes.
    auto text = readWholeFile(mapFileName(n), LargestMapFile);
    // When reading fails, a file that still exists counts as damaged and an absent one as missing.
    if (!text) return mapFileExists(n) ? MapFileResult::Damaged : MapFileResult::Missing;
    if (!parseMapFile(*text, map)) return MapFileResult::Damaged;
    // A record past the end of the index, or zeros written elsewhere, show as blanks.
    description = readIndexRecord(n);
    // Zero bytes become blanks, so a record that reads back as zeros shows as an empty
    // description.
    for (char& c : description)
        if (c == '\0') c = ' ';
    return MapFileResult::Ok;
}

MapFileResult saveMap(std::int16_t n) { return writeMap(n, currentMapImage(), mapDescription); }

MapFileResult loadMap(std::int16_t n) {
    MapImage image;
    std::string description;
    // The map is read into locals first, so a failed load leaves the editor's map and description
    // as they were.
    MapFileResult result = readMap(n, image, description);
    if (result != MapFileResult::Ok) return result;
    setCurrentMapImage(image);
    mapDescription = description;
    return MapFileResult::Ok;
}

std::string mapFileMessage(MapFileResult result) {
    // In each failure text the first part is padded to 24 characters, so "map not saved." and "map
    // not loaded." start at the same column.
    switch (result) {
        case MapFileResult::Ok: return "";
        case MapFileResult::Missing: return "file not present!";
        case MapFileResult::Damaged: return "map file is damaged!    map not loaded.";
        case MapFileResult::DiskFull: return "disk full!              map not saved.";
        case MapFileResult::NotWritable: return "cannot write the file!  map not saved.";
        case MapFileResult::IndexFailed: return "map saved, but its name could not be written.";
        case MapFileResult::IndexIsLink: return "manames.dat is a link!  map not saved.";
        case MapFileResult::Busy: return "the folder is busy!     map not saved.";
    }
    // Reached only for a value outside the enumerators, which gives an empty message like Ok.
    return "";
}

/*
 * Reads a map folder into a MapFolder and turns that into the list and check reports.
 * readMapFolder sorts the folder's entries into index, map files and leftovers, marks which file
 * of each number the editor opens, and cuts the index bytes into fixed-size records. listFolder
 * and checkFolder only read that MapFolder. They use openedFile to find the file standing for a
 * number, and readState to open and parse it with parseMapFile each time it is needed.
 */
#include "tools/maps/map_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host/file_system.h"
#include "platform/host/files.h"
#include "storage/map_index.h"
#include "tools/maps/map_render.h"
#include "tools/tool_error.h"

namespace {

// Lowers only A-Z and leaves every other byte as it is, so the result does not depend on the
// locale.
std::string lowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string sizeText(const MapImage& map) {
    return std::to_string(map.width) + " x " + std::to_string(map.height);
}

// Returns the unshadowed file of that number, the one the editor would load, or nullptr when the
// folder has none.
const FolderMapFile* openedFile(const MapFolder& folder, std::int16_t number) {
    for (const auto& f : folder.files)
        if (f.number == number && !f.shadowed) return &f;
    return nullptr;
}

struct FileState {
    bool readable = false;  // the file could be opened
    std::vector<std::uint8_t> bytes;
    MapImage map;
    bool sound = false;     // the editor's reader takes it
    std::string fault;      // why it does not, in its words
};

// When the file cannot be opened, readable and sound both stay false, so callers test readable
// first. fault holds whatever parseMapFile wrote.
FileState readState(const MapFolder& folder, const FolderMapFile& file) {
    FileState s;
    auto bytes = readWholeFile(joinPath(folder.dir, file.name));
    if (!bytes) return s;
    s.readable = true;
    s.bytes = std::move(*bytes);
    s.sound = parseMapFile(s.bytes, s.map, &s.fault);
    return s;
}

std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Right-aligned in five characters, so 7 gives "    7". Wider numbers widen the column.
std::string numberColumn(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%5d", n);
    return text;
}

}  // namespace

// Zero bytes turn into blanks before the trailing blanks are trimmed, so "Hills" followed by zero
// padding gives "Hills". An all-zero record gives empty text, which checkFolder treats as blank.
std::string descriptionText(const std::string& record) {
    std::string out;
    for (char c : record) {
        unsigned char u = static_cast<unsigned char>(c);
        out += u == 0 ? ' ' : (u < 32 || u > 126) ? '?' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Scans row by row, so the first stray cell is the one on the lowest row, then in the lowest
// column. count gets the total.
std::string firstStrayCell(const MapImage& map, int* count) {
    std::string first;
    int n = 0;
    for (int row = 1; row <= map.height; ++row)
        for (int column = 1; column <= map.width; ++column) {
            CellCode code = cellOf(map, column, row);
            if (isCellCode(code)) continue;
            // n++ == 0 holds only on the first stray cell, so only that cell is described, while n
            // goes on counting all of them.
            if (n++ == 0)
                first = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") holds " +
                        std::to_string(code);
        }
    if (count) *count = n;
    return first;
}

MapFolder readMapFolder(const std::string& dir) {
    MapFolder folder;
    folder.dir = dir;
    if (!isFolder(dir)) throw ToolError(dir + ": not a folder");
    FolderListing listing = folderListing(dir);
    if (!listing.ok()) throw ToolError(dir + ": cannot be read (" + std::strerror(listing.error) + ")");
    for (const FolderEntry& entry : listing.entries) {
        // Every name but a folder's is one the editor may open: a link
        // is listed by its own name, and reading it says what it is.
        if (entry.kind == EntryKind::Folder) continue;
        const std::string& name = entry.name;
        // A temporary name skips the index and map tests, so a leftover is never taken for either.
        if (isTemporaryName(name)) {
            folder.leftovers.push_back(name);
            continue;
        }
        if (lowerCase(name) == IndexFileName) {
            // The editor opens the exact name when it exists, else the first in order.
            if (!folder.hasIndex || name == IndexFileName || (folder.indexName != IndexFileName && name < folder.indexName))
                folder.indexName = name;
            folder.hasIndex = true;
        } else if (std::int16_t n = mapNumberOf(name)) {
            folder.files.push_back({n, name, false});
        }
    }
    // Sorting by number, then name, puts files of one number next to each other. The firstOfNumber
    // test below relies on this.
    std::sort(folder.files.begin(), folder.files.end(), [](const FolderMapFile& a, const FolderMapFile& b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        auto& f = folder.files[i];
        std::string exact = mapFileName(f.number);
        bool exactExists = false;
        for (const auto& g : folder.files)
            if (g.number == f.number && g.name == exact) exactExists = true;
        bool firstOfNumber = i == 0 || folder.files[i - 1].number != f.number;
        // If the exact name mapFileName gives is present, every other name of that number is
        // shadowed. If not, all but the first in name order are.
        f.shadowed = exactExists ? f.name != exact : !firstOfNumber;
    }
    std::sort(folder.leftovers.begin(), folder.leftovers.end());
    if (folder.hasIndex) {
        // Links are refused, so a linked index is reported but never read. The early return leaves
        // records empty, so the count is 0.
        FileRead read = readPath(joinPath(dir, folder.indexName), DefaultReadLimit, Links::Refuse);
        if (read.status == ReadStatus::Link) {
            folder.indexIsLink = true;
            return folder;
        }
        if (!read.ok()) throw ToolError(joinPath(dir, folder.indexName) + ": " + readFailureText(read.status));
        auto bytes = &read.bytes;
        folder.indexBytes = static_cast<long long>(bytes->size());
        // The number of records comes from the byte length. A trailing partial record is padded
        // with zero bytes by the loop below.
        int count = countMapsForLength(folder.indexBytes);
        for (int n = 1; n <= count; ++n) {
            std::string record(IndexRecordBytes, '\0');
            for (int k = 0; k < IndexRecordBytes; ++k) {
                std::size_t at = static_cast<std::size_t>(n - 1) * IndexRecordBytes + k;
                if (at < bytes->size()) record[k] = static_cast<char>((*bytes)[at]);
            }
            folder.records.push_back(record);
        }
    }
    return folder;
}

std::vector<std::string> listFolder(const MapFolder& folder) {
    std::vector<std::string> lines;
    // Each call opens and parses the file again, so listing reads every opened map file once.
    auto fileColumn = [&](std::int16_t number) -> std::string {
        const FolderMapFile* file = openedFile(folder, number);
        if (!file) return padded(mapFileName(number), 12) + "  missing";
        FileState s = readState(folder, *file);
        std::string state = !s.readable ? "cannot be read" : s.sound ? sizeText(s.map) : "damaged";
        return padded(file->name, 12) + "  " + state;
    };
    int count = static_cast<int>(folder.records.size());
    for (int n = 1; n <= count; ++n)
        lines.push_back(numberColumn(n) + "  " + padded("\"" + descriptionText(folder.records[n - 1]) + "\"", 26) +
                        "  " + fileColumn(static_cast<std::int16_t>(n)));
    // Files numbered past the last record follow, in number order because files is sorted.
    for (const auto& f : folder.files)
        if (f.number > count && !f.shadowed)
            lines.push_back(numberColumn(f.number) + "  " + padded("(no record)", 26) + "  " + fileColumn(f.number));
    return lines;
}

CheckReport checkFolder(const MapFolder& folder) {
    CheckReport report;
    auto problem = [&](const std::string& line) {
        report.lines.push_back(line);
        ++report.problems;
    };
    int count = static_cast<int>(folder.records.size());
    // Without an index, only a folder that has map files is a problem, so an empty folder passes.
    if (!folder.hasIndex) {
        if (!folder.files.empty()) problem(std::string(IndexFileName) + ": missing, so the editor lists no maps");
    } else if (folder.indexIsLink) {
        problem(folder.indexName + ": a symbolic link, which the editor never follows, so it lists no maps");
    } else if (folder.indexBytes % IndexRecordBytes != 0) {
        problem(folder.indexName + ": " + std::to_string(folder.indexBytes) +
                " bytes, not a whole number of 24-byte records");
    }
    for (int n = 1; n <= count; ++n) {
        std::string text = descriptionText(folder.records[n - 1]);
        // A record whose file exists raises nothing here, because the file itself is checked in
        // the loop further down.
        if (openedFile(folder, static_cast<std::int16_t>(n))) continue;
        if (!text.empty()) {
            problem(folder.indexName + ": record " + std::to_string(n) + " \"" + text + "\" has no map file " +
                    mapFileName(static_cast<std::int16_t>(n)));
            continue;
        }
        // a run of blank records without maps is one problem: rows that answer "file not present!"
        int last = n;
        // Extends the run while the next record is also blank and has no file. For example, blank,
        // fileless records 4, 5 and 6 give one problem, "records 4-6".
        while (last < count && descriptionText(folder.records[last]).empty() &&
               !openedFile(folder, static_cast<std::int16_t>(last + 1)))
            ++last;
        problem(folder.indexName + (last == n ? ": record " + std::to_string(n) + " is blank and has"
                                              : ": records " + std::to_string(n) + "-" + std::to_string(last) +
                                                    " are blank and have") +
                " no map file; the editor lists " + (last == n ? "it as a row" : "them as rows") + " that load" +
                (last == n ? "s" : "") + " nothing");
        // Setting n to last makes the loop's ++n resume just after the run, at 7 in that example.
        n = last;
    }
    for (const auto& name : folder.leftovers)
        problem(name + ": left over from a write that was cut off; what it replaced is whole, and it can be removed");
    for (const auto& f : folder.files) {
        if (f.shadowed) {
            const FolderMapFile* opened = openedFile(folder, f.number);
            problem(f.name + ": the editor opens " + (opened ? opened->name : mapFileName(f.number)) +
                    " for map " + std::to_string(f.number) + " and never this file");
            continue;
        }
        // Shadowed files are never parsed. Every other file is read and parsed here.
        FileState s = readState(folder, f);
        if (!s.readable) {
            problem(f.name + ": cannot be read");
            continue;
        }
        if (!s.sound) {
            problem(f.name + ": damaged: " + s.fault);
            continue;
        }
        int stray = 0;
        std::string first = firstStrayCell(s.map, &stray);
        bool fine = true;
        if (stray > 0) {
            problem(f.name + ": " + first + ", which is no terrain and level" +
                    (stray > 1 ? " (and " + std::to_string(stray - 1) + " more such cells)" : ""));
            fine = false;
        }
        // With no index, count is 0, so every map file also gets this problem.
        if (f.number > count) {
            problem(f.name + ": no record in " + (folder.hasIndex ? folder.indexName : std::string(IndexFileName)) +
                    " (it has " + std::to_string(count) + "), so the editor cannot open it");
            fine = false;
        }
        // The ok line is added to lines without raising the problem count.
        if (fine) report.lines.push_back(f.name + ": ok, " + sizeText(s.map));
    }
    return report;
}

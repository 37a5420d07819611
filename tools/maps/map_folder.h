// A folder of maps as the editor sees it: the description index manames.dat
// and the map files map1.dat, map2.dat, ... beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/map_file.h"

// An index record as text: blanks at the end dropped, zero bytes (never
// written) read as blanks, other bytes outside printable ASCII as '?'.
std::string descriptionText(const std::string& record);

// The first cell that holds no terrain and level, as "cell (c, r) holds v",
// and how many such cells there are; empty when every cell has a tile.
std::string firstStrayCell(const MapImage& map, int* count = nullptr);

struct FolderMapFile {
    std::int16_t number = 0;
    std::string name;    // as it is on the disk
    bool shadowed = false;  // another name of the same number is the one the editor opens
};

struct MapFolder {
    std::string dir;
    bool hasIndex = false;
    bool indexIsLink = false;       // never read: the editor does not follow it
    std::string indexName;          // as it is on the disk
    std::vector<std::string> leftovers;  // temporary files of writes that were cut off
    long long indexBytes = 0;
    std::vector<std::string> records;  // 24 bytes each, record 1 first; zeros past the file's end
    std::vector<FolderMapFile> files;  // by number, then name
};

// Reads the folder. Throws ToolError when it is not a readable folder.
MapFolder readMapFolder(const std::string& dir);

// One line per index record and per map file without a record.
std::vector<std::string> listFolder(const MapFolder& folder);

// Every problem found, one line each, and the lines of the files that are sound.
struct CheckReport {
    std::vector<std::string> lines;
    int problems = 0;
};
CheckReport checkFolder(const MapFolder& folder);

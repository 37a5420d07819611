// Files that belong together, replaced together: a Tiled map and its tileset
// picture are both the new ones or both the old ones, never one of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NewFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Replaces every file, in the order given, or none, through the platform's
// replaceWholeFiles: what could refuse is checked first (a folder, a special
// file, a file marked read-only at any of the names: the same refusals as
// replaceWholeFile); then every new file is written whole and flushed beside
// its place, and only then renamed over it. A rename that still fails puts
// back what the earlier renames replaced. A replaced file's permissions carry
// over. Throws ToolError naming the file.
void replaceFilesTogether(const std::vector<NewFile>& files);

// Every data file the program reads, made from scratch in a fixed order.
#pragma once

#include <string>
#include <vector>

#include "tools/art/data_file.h"

namespace art {

// The palette, every resource file, the title picture, and files.lst naming
// them all. The same bytes on every run and every machine.
std::vector<DataFile> generateArt();

// Writes the files into the folder, made with the folders above it when
// missing. Throws ToolError with a one-line message when the folder cannot be
// made or a file cannot be written.
void writeArt(const std::string& folder);

}  // namespace art

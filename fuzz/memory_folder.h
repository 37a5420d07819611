// Shared set-up of the fuzz targets: the file services work on a folder in
// memory (no disk, no fsync, nothing left behind, the current folder untouched,
// so relative corpus paths work), and the text screen is silenced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Switches to the memory folder and empties it; quiet text output.
void enterMemoryFolder();
void putFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);

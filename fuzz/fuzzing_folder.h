// Shared set-up of the fuzz targets: a private working folder, quiet output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes a private temporary folder the current one (once per process) and
// sends the text screen to /dev/null.
void enterFuzzFolder();
void writeFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size);

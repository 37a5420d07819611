// Whole-file reads for the loaders, by the names the program asks for: matched
// as resolveFileName does. The file services themselves are in file_system.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/file_system.h"

// A file larger than limit bytes is TooLarge and is not read; a folder, pipe or
// device is NotRegular.
FileRead readFile(std::string_view name, std::size_t limit = DefaultReadLimit);
// The bytes, or nothing on any failure.
std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name, std::size_t limit = DefaultReadLimit);

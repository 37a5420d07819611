// Whole-file reads for the loaders. Names are matched as resolveFileName does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The file's bytes, or nothing when it cannot be opened or read, or is larger
// than limit bytes (no file the program reads comes near the default).
std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name, std::size_t limit = 16u << 20);

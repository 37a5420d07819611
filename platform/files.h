// Whole-file reads for the loaders. Names are matched as resolveFileName does.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readWholeFile(std::string_view name);

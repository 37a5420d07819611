// One generated data file: its name in the program's folder and its bytes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "kit/resource_file.h"

namespace art {

struct DataFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A resource file (7-byte header + data) aimed nowhere in particular.
inline DataFile resourceFile(std::string name, std::span<const std::uint8_t> data) {
    return {std::move(name), makeResourceFile(data)};
}

}  // namespace art

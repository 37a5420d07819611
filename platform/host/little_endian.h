// Little-endian 16-bit words: the one place where the binary formats (resource
// files, button tables, the companion tool's writers) turn bytes into numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::uint16_t readWordLE(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void appendWordLE(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

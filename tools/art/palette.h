// The 256 colours of kvmashp1.dat.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace art {

struct Rgb6 {
    std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
};

using Palette = std::array<Rgb6, 256>;

Palette artPalette();

// The palette file: one packed colour (red + 256 green + 65536 blue) per line.
std::string paletteFileText(const Palette& palette);

}  // namespace art

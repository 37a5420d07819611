// The card's palette holds 6-bit components; pictures and windows want 8 bits.
#pragma once

#include <cstdint>

// A 6-bit palette component widened to 8 bits: v * 255 / 63, rounded.
inline std::uint8_t widenComponent(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// The display's own 8 x 8 character cells, used for text printed in graphics
// mode ("Loading Data....."). Row 0 first, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

std::array<std::uint8_t, 8> cellGlyph(unsigned char c);

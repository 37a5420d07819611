// Button tables (.but files): the rectangles of a screen's buttons, stored
// column by column as the program loads them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/rect.h"

namespace art {

// The data of a .but file: the left x of every button, then every top y, every
// right x and every bottom y, as little-endian 16-bit words.
std::vector<std::uint8_t> buttonTableData(const std::vector<Rect>& buttons);

}  // namespace art

// Pictures in the screen's colours, ready to be written as indexed PNGs: the
// screen itself (the script runner's shots) and kvtool's whole-map pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture/png_file.h"

// Palette indexes, width x height row by row, with the palette as it is now,
// each component widened from 6 to 8 bits.
IndexedPicture pictureInScreenColours(int width, int height, std::vector<std::uint8_t> pixels);

// The 320 x 200 screen as it is now.
IndexedPicture screenPicture();

// Image-block utilities: the transparent overlay.
#pragma once

#include <cstdint>

#include "platform/picture/image_block.h"

enum class OverlayMode : std::int16_t { Over = 0, Under = 1 };

// Merges the image with the screen rectangle under it and puts the result back.
// Over: the image's colour-0 pixels are transparent. Under (any non-zero mode):
// the image shows only where the screen is colour 0. The merge runs over every
// word of the image buffer. The caller hides the pointer.
void overlayBlock(ConstWordBuffer image, int x, int y, OverlayMode mode);

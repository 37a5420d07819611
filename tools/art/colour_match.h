// A picture from any PNG a paint program writes (indexed, RGB or RGBA) back
// in the palette's indexes, by colour: what a re-skin needs once the paint
// program has reordered, widened or dropped the PNG's own palette.
#pragma once

#include <optional>
#include <string>

#include "platform/picture/png_file.h"
#include "tools/art/canvas.h"
#include "tools/art/palette.h"

namespace art {

// Every pixel must be opaque and exactly one of the palette's colours (as the
// editor shows them, 6-bit components widened to 8). Where several entries
// share a colour, the model's index at that pixel is kept when it is one of
// them, so an unchanged picture comes back byte for byte; else the first.
// Throws ToolError naming the first pixel that has no match.
Canvas matchColours(const RgbaPicture& picture, const Palette& palette, const std::optional<Canvas>& model);

}  // namespace art

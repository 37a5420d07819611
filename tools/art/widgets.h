// The interface's drawing vocabulary: bevelled panels and buttons, sunken text
// wells, engraved labels and the small icons (arrows, tick, cross).
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/art/canvas.h"
#include "tools/art/rect.h"

namespace art {

// The background of a panel or box: face grey with a raised edge and a dark rim.
void drawPanel(Canvas& c, Rect r);
// A raised push button: dark outline, light top-left, shade bottom-right, face.
void drawButton(Canvas& c, Rect r);
// A sunken area: shaded top-left, lit bottom-right, filled with `fill`.
void drawWell(Canvas& c, Rect r, std::uint8_t fill);
// A label in dark ink centred on a button face (one line, or two lines split at '|').
void drawButtonLabel(Canvas& c, Rect r, std::string_view text);
// Lettering pressed into a panel: dark ink with a light edge under it.
void drawEngraved(Canvas& c, int cx, int y, std::string_view text);

enum class Direction { Up, Down, Left, Right };
// A solid arrow head pointing `dir`, `size` pixels from base to tip, centred on (cx, cy).
void drawArrow(Canvas& c, int cx, int cy, Direction dir, int size, std::uint8_t colour);
void drawTick(Canvas& c, int cx, int cy, std::uint8_t colour);
void drawCross(Canvas& c, int cx, int cy, std::uint8_t colour);

}  // namespace art

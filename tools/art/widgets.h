// The interface's drawing vocabulary: bevelled panels and buttons, sunken text
// wells, engraved labels and the small icons (arrows, tick, cross).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/art/canvas.h"

// A rectangle by its corners, both included.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    int centreX() const { return (x0 + x1 + 1) / 2; }
    int centreY() const { return (y0 + y1 + 1) / 2; }
    // The same rectangle seen from a picture whose top-left corner is at (x, y).
    Rect relativeTo(int x, int y) const { return {x0 - x, y0 - y, x1 - x, y1 - y}; }
    Rect inset(int n) const { return {x0 + n, y0 + n, x1 - n, y1 - n}; }
};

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

// A .but file's data: the left x of every button, then the top y, right x, bottom y.
std::vector<std::uint8_t> buttonTableData(const std::vector<Rect>& buttons);

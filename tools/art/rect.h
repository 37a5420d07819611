// A rectangle of pixels by its corners, both included: a button's place on the
// screen, or a part of a picture.
#pragma once

namespace art {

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

}  // namespace art

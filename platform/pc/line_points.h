// The points of a straight line from (x1, y1) to (x2, y2), both ends
// included, in order: the one line that the screen draws, a drag stroke
// follows and a script's drag moves the pointer along.
#pragma once

#include <cstdlib>

template <class Visit>
void forEachLinePoint(int x1, int y1, int x2, int y2, Visit visit) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        visit(x1, y1);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

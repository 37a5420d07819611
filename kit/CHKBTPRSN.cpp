/*
 * Checks every button in order, and a later match replaces an earlier one, so where rectangles
 * overlap the highest-numbered button wins.
 */
#include "kit/CHKBTPRSN.h"

std::int16_t hitTestButton(ButtonTable table, std::int16_t x, std::int16_t y) {
    std::int16_t result = 0;
    for (int i = 1; i <= buttonCount(table); ++i) {
        if (buttonLeft(table, i) <= x && x <= buttonRight(table, i) && buttonTop(table, i) <= y &&
            y <= buttonBottom(table, i))
            result = static_cast<std::int16_t>(i);
    }
    return result == 0 ? -1 : result;
}

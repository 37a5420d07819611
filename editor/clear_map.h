// The clear: the question box, the clear of the map model and the redraw.
#pragma once

#include <cstdint>

// Clears the active area to 10, the origin to (1, 1) and the description to
// blanks, after asking first when ask is true; redraws view and description.
void clearMap(std::int16_t ask);

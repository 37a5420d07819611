// The minimap: the whole map in 4 x 4 pixel blocks on its plaque.
#pragma once

#include <cstdint>

#include "model/map_model.h"

// The first block's corner for a size code, false for codes outside 1..4.
bool minimapLayout(int sizeCode, int& columns, int& rows, int& x0, int& y0);

// Draws the plaque and the map, waits for a left or right press, then restores
// the view and the frame. Changes no map data.
void showMinimap(std::int16_t sizeCode);

// The minimap: the whole map in 4 x 4 pixel blocks on its plaque.
#pragma once

#include <cstdint>

#include <optional>

#include "model/hex_geometry.h"
#include "model/map_model.h"

// The first block's corner for a size code, false for codes outside 1..4.
bool minimapLayout(int sizeCode, int& columns, int& rows, int& x0, int& y0);

// The hex whose block holds a point of the minimap drawn from (x0, y0).
std::optional<HexCell> minimapCellAt(int x, int y, int x0, int y0, int columns, int rows);
// Moves the view so that the hex is as near its middle as the origin's bounds allow.
void centreViewOn(HexCell cell);

// Draws the plaque and the map, waits for a left or right press, then restores
// the view and the frame. Changes no map data.
void showMinimap(std::int16_t sizeCode);

// The hex view: 14 x 9 hexes of the map from the view origin, on x 0..279.
#pragma once

#include <cstdint>
#include <string>

constexpr int ViewColumns = 14;
constexpr int ViewRows = 9;

// Draws the tile of (terrain, level) at the place of map cell (column, row).
// A pair without a tile draws an empty cell. The caller hides the pointer.
void drawHex(std::int16_t terrain, std::int16_t level, std::int16_t column, std::int16_t row);

// All 126 cells, column by column, each from top to bottom.
void redrawView();

// Which map cell a click on the view falls in; false in the dead areas.
bool viewCellAt(int x, int y, int& column, int& row);

// Paints the brush into the hex under a click and draws that hex alone.
void paintHexAt(std::int16_t x, std::int16_t y);


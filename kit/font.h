// The 6 x 6 bitmap font: the only text on the graphics screen.
#pragma once

#include <cstdint>
#include <string>

// Glyph 1..44 for a character (after upper-casing), 0 when it has none.
int glyphIndex(char c);

// Draws text from (x, y), left to right when direction is exactly -1, else top
// to bottom. The text is upper-cased in place; characters without a glyph take
// no cell. The pointer is hidden once for the whole string.
void drawText(int x, int y, std::int16_t direction, std::string& text);

// The 6 x 6 font of gchars.ary, and lettering with the same shapes for the
// words drawn into the pictures (button labels, box questions, the title).
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/art/canvas.h"
#include "tools/art/data_file.h"

namespace art {

constexpr int GlyphPitch = 6;

// True where glyph g (1..44) has ink at column x, row y (0..5).
bool glyphInk(int g, int x, int y);

// Width in pixels of the ink of a text at the 6-pixel pitch (the last glyph's
// blank column not counted).
int labelWidth(std::string_view text, int scale = 1);

// Draws the text's ink only, leaving the pixels between strokes as they are.
// Lower case is drawn as capitals; characters without a glyph take no cell.
void drawLabel(Canvas& canvas, int x, int y, std::string_view text, std::uint8_t ink, int scale = 1);
// The same, centred on the column cx.
void drawLabelCentred(Canvas& canvas, int cx, int y, std::string_view text, std::uint8_t ink, int scale = 1);

// gchars.ary: 44 glyphs, light ink on colour 0.
DataFile makeFontFile();

}  // namespace art

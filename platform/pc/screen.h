// Screen services: display modes, palette, text lines, block puts and gets,
// lines, filled boxes and flood fills on the 320 x 200 indexed frame buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/picture/image_block.h"

void setGraphicsMode();
void setTextMode();

// packed = red + 256 * green + 65536 * blue, each 0..63; -1 leaves the entry.
// Anything else ends the program with "Illegal function call".
void setPaletteEntry(int index, std::int32_t packed);

void clearScreen();
void printText(std::string_view text);
void printLine(std::string_view text);
void tabTo(int column);

void writeScreen(int offset, std::span<const std::uint8_t> bytes);

// Blocks are clipped to the screen and to the pixels their buffer really holds.
void putBlock(int x, int y, ConstWordBuffer block);
void getBlock(int x1, int y1, int x2, int y2, WordBuffer block);

void drawLine(int x1, int y1, int x2, int y2, int colour);
void fillBox(int x1, int y1, int x2, int y2, int colour);
// 4-connected fill of every pixel joined to (x, y) through non-border pixels.
void floodFill(int x, int y, int paint, int border);

std::uint8_t screenPixel(int x, int y);

// What the window's title adds after the program's name (empty: nothing), and
// whether it marks unsaved changes. Backends without a title ignore it.
void setWindowCaption(std::string_view text, bool unsaved);

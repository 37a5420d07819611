/*
 * Every printable character other than space gets the same glyph; anything else gets a blank one.
 */
#include "platform/cell_font.h"

std::array<std::uint8_t, 8> cellGlyph(unsigned char c) {
    if (c <= ' ' || c > '~') return {};
    return {0x00, 0x7C, 0x44, 0x44, 0x44, 0x7C, 0x00, 0x00};
}

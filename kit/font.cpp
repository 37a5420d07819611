/*
 * Maps characters to glyph numbers and draws a string glyph by glyph with putBlock, moving six
 * pixels per glyph.
 */
#include "kit/font.h"

#include "kit/resources.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"

int glyphIndex(char c) {
    // Letters take glyphs 1..26 and digits take 27..36: 'A' gives 1 and '0' (48) gives 27.
    if (c >= 'A' && c <= 'Z') return c - 64;
    if (c >= '0' && c <= '9') return c - 21;
    switch (c) {
        case '.': return 37;
        case ',': return 38;
        case '\'': return 39;
        case '-': return 40;
        case ':': return 41;
        case '!': return 42;
        case '?': return 43;
        case ' ': return 44;
        default: return 0;
    }
}

void drawText(int x, int y, std::int16_t direction, std::string& text) {
    // Upper-casing first lets lower-case input use the letter glyphs.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    int stepX = direction == -1 ? 6 : 0, stepY = direction == -1 ? 0 : 6;
    mouseHide();
    for (char c : text) {
        int g = glyphIndex(c);
        if (g == 0) continue;
        putBlock(x, y, glyphBlock(g));
        x += stepX;
        y += stepY;
    }
    mouseShow();
}

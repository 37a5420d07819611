// The start-up buffers: every picture, button table and colour table that is
// loaded once and kept for the whole run, and the loader that fills them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/map_model.h"
#include "platform/picture/image_block.h"

// A button table: 4 x N words, column by column (left x, top y, right x, bottom y).
template <int N>
using ButtonWords = std::array<std::int16_t, 4 * N>;

constexpr int TileSlotWords = 212;
constexpr int GlyphSlotWords = 20;
constexpr int GlyphCount = 44;

struct StartupBuffers {
    std::array<std::int16_t, 102> smallEnd{};
    std::array<std::int16_t, 2802> largeEnd{};
    std::array<std::int16_t, 3202> boxBuffer{};
    std::array<std::int16_t, TileSlotWords * TileCount> tileTable{};
    std::array<std::int16_t, 402> boxButtons{};
    std::array<std::int16_t, 4002> editPanelImage{};
    std::array<std::int16_t, 4002> optionsPanelImage{};
    std::array<std::int16_t, GlyphSlotWords * GlyphCount> glyphTable{};
    ButtonWords<5> sizemapButtons{};
    ButtonWords<2> eraseButtons{};
    ButtonWords<9> otherButtons{};
    ButtonWords<5> diskButtons{};
    ButtonWords<12> editButtons{};
    ButtonWords<2> etextButtons{};
    ButtonWords<2> overwriteButtons{};
    std::array<std::int16_t, 35> minimapColours{};
};

extern StartupBuffers buffers;

// Zero-fills every start-up buffer.
void createBuffers();

// Palette, then the fifteen start-up files in their fixed order, then the
// pointer is shown for the first time.
void loadResources();

// One tile slot of the tile table (terrain 1..5, level 0..6), or an empty span
// for a pair that has no tile.
ConstWordBuffer tileBlock(int terrain, int level);
// The minimap colour of a cell code (its palette index), 0 for a code that
// has no terrain and level.
int minimapColour(CellCode code);
// Glyph 1..44 of the font.
ConstWordBuffer glyphBlock(int glyph);

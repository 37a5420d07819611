// The editing state: one map in memory with its active size, the view origin,
// the brush, the description and the quit flag. One global instance each.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int GridColumns = 32;
constexpr int GridRows = 34;
constexpr int DescriptionLength = 24;
constexpr std::int16_t ClearedCell = 10;

using CellCode = std::int16_t;

// Terrains 1..5 (open ground, woods, rough, water, built-up) at levels 0..6:
// the 35 pairs that have a tile and a minimap colour.
constexpr int TerrainCount = 5;
constexpr int LevelCount = 7;
constexpr int TileCount = TerrainCount * LevelCount;

// Column 1..32, row 1..34; the grid never changes size.
struct HexMap {
    std::array<CellCode, GridColumns * GridRows> cells{};
    CellCode& at(int column, int row) { return cells[(row - 1) * GridColumns + (column - 1)]; }
    CellCode at(int column, int row) const { return cells[(row - 1) * GridColumns + (column - 1)]; }
};

struct ViewOrigin {
    std::int16_t column = 1;  // odd, 1..MapWidth - 13
    std::int16_t row = 1;     // 1..MapHeight - 8
};

struct Brush {
    std::int16_t terrain = 1;  // 1..5
    std::int16_t level = 0;    // 0..6
};

extern HexMap hexMap;
extern std::int16_t mapSize;  // 1..4
extern std::int16_t mapWidth;
extern std::int16_t mapHeight;
extern ViewOrigin viewOrigin;
extern Brush brush;
extern std::string mapDescription;  // exactly 24 characters
extern std::int16_t quitRequested;  // a truth value (platform/pc/truth.h)

// The width and height of a size code 1..4 (16 x 17, 32 x 17, 16 x 34, 32 x 34).
bool sizeDimensions(int code, std::int16_t& width, std::int16_t& height);
void setMapSize(std::int16_t code);

// The state as it is before start-up's first clear.
void resetEditingState();

std::int16_t makeCellCode(std::int16_t terrain, std::int16_t level);
std::int16_t terrainOf(std::int16_t code);
std::int16_t levelOf(std::int16_t code);
// True for a terrain 1..5 at a level 0..6.
constexpr bool isTerrainLevel(int terrain, int level) {
    return terrain >= 1 && terrain <= TerrainCount && level >= 0 && level < LevelCount;
}
// True for the codes that have a tile: 10..56 with a last digit of 0..6.
constexpr bool isCellCode(CellCode code) { return code >= 10 && code <= 56 && code % 10 < LevelCount; }
// The place of a terrain and level in the tables of 35 (the tiles, the minimap
// colours): (terrain - 1) x 7 + level; -1 for a pair that has none.
constexpr int tileSlot(int terrain, int level) {
    return isTerrainLevel(terrain, level) ? (terrain - 1) * LevelCount + level : -1;
}

// Brings the view origin back inside the active map, its column odd.
void clampViewOrigin();

// The text cut or padded with blanks to 24 characters.
std::string fitDescription(std::string text);

// Clears the active area to 10, the origin to (1, 1) and the description to
// blanks; cells outside the active area keep their codes.
void clearActiveArea();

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
extern std::int16_t quitRequested;  // a truth value (platform/truth.h)

// The width and height of a size code 1..4 (16 x 17, 32 x 17, 16 x 34, 32 x 34).
bool sizeDimensions(int code, std::int16_t& width, std::int16_t& height);
void setMapSize(std::int16_t code);

// The state as it is before start-up's first clear.
void resetEditingState();

std::int16_t makeCellCode(std::int16_t terrain, std::int16_t level);
std::int16_t terrainOf(std::int16_t code);
std::int16_t levelOf(std::int16_t code);

// Brings the view origin back inside the active map, its column odd.
void clampViewOrigin();

// The text cut or padded with blanks to 24 characters.
std::string fitDescription(std::string text);

// Clears the active area to 10, the origin to (1, 1) and the description to
// blanks; cells outside the active area keep their codes.
void clearActiveArea();

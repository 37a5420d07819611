/*
 * Holds the one map being edited and its settings as globals, with the helpers that change them. A
 * size code becomes a width and height through sizeDimensions, and both clearActiveArea and
 * clampViewOrigin work only within that active area. Each cell holds terrain x 10 + level, and
 * terrainOf and levelOf split a code back into those two parts.
 */
#include "model/map_model.h"

#include <algorithm>

#include "platform/pc/truth.h"

HexMap hexMap;
std::int16_t mapSize = 1;
std::int16_t mapWidth = 16;
std::int16_t mapHeight = 17;
ViewOrigin viewOrigin;
Brush brush;
std::string mapDescription(DescriptionLength, ' ');
std::int16_t quitRequested = No;

bool sizeDimensions(int code, std::int16_t& width, std::int16_t& height) {
    if (code < 1 || code > 4) return false;
    // Width is 32 for codes 2 and 4 and height is 34 for codes 3 and 4, so code 3 gives 16 x 34.
    width = (code == 2 || code == 4) ? 32 : 16;
    height = (code >= 3) ? 34 : 17;
    return true;
}

void setMapSize(std::int16_t code) {
    // An invalid code changes nothing, because sizeDimensions returns false before it writes
    // anything.
    if (sizeDimensions(code, mapWidth, mapHeight)) mapSize = code;
}

void resetEditingState() {
    hexMap = HexMap{};
    mapSize = 1;
    mapWidth = 16;
    mapHeight = 17;
    viewOrigin = ViewOrigin{};
    brush = Brush{};
    mapDescription.assign(DescriptionLength, ' ');
    quitRequested = No;
}

std::int16_t makeCellCode(std::int16_t terrain, std::int16_t level) {
    return static_cast<std::int16_t>(terrain * 10 + level);
}

// Rounded down, as the program decodes every code, damaged ones included.
std::int16_t terrainOf(std::int16_t code) {
    int q = code / 10;
    // This is floor division: -5 / 10 gives 0 with remainder -5, so q becomes -1.
    if (code % 10 < 0) --q;
    return static_cast<std::int16_t>(q);
}

std::int16_t levelOf(std::int16_t code) {
    int r = code % 10;
    // With this, levelOf(-5) is 5, which matches terrainOf's -1, since -1 x 10 + 5 = -5.
    if (r < 0) r += 10;
    return static_cast<std::int16_t>(r);
}

void clampViewOrigin() {
    // On 16 x 17 the last column is 3 and the last row is 9, and max keeps both at least 1 on any
    // size.
    const int lastColumn = std::max(1, mapWidth - 13);
    const int lastRow = std::max(1, mapHeight - 8);
    int column = std::clamp<int>(viewOrigin.column, 1, lastColumn);
    // An even column steps back one, so 4 becomes 3; because the clamp already gave at least 1, an
    // even column is at least 2 and the result never drops below 1.
    if (column % 2 == 0) --column;
    viewOrigin.column = static_cast<std::int16_t>(column);
    viewOrigin.row = static_cast<std::int16_t>(std::clamp<int>(viewOrigin.row, 1, lastRow));
}

std::string fitDescription(std::string text) {
    text.resize(DescriptionLength, ' ');
    return text;
}

void clearActiveArea() {
    // The min calls keep the loops inside the fixed grid even if the width or height exceeds it.
    for (int row = 1; row <= std::min<int>(mapHeight, GridRows); ++row)
        for (int column = 1; column <= std::min<int>(mapWidth, GridColumns); ++column) hexMap.at(column, row) = ClearedCell;
    viewOrigin = ViewOrigin{};
    mapDescription.assign(DescriptionLength, ' ');
}

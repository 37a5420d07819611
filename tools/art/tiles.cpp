#include "tools/art/tiles.h"

#include <array>
#include <cstdlib>

#include "kit/resources.h"
#include "platform/host/little_endian.h"
#include "tools/art/colours.h"
#include "tools/art/rng.h"

namespace art {

namespace {

using colour::TerrainRole;

// Flat top and bottom on rows 0 and 19, points on rows 9 and 10 at the tile's left
// and right columns. The flat edges are one grid colour for every terrain, and
// the 21st row repeats the first: it lies under the top row of the next tile
// down, so painting one hex leaves the hex below it looking the same. Two edge
// lines meet between hexes of a column, and the slanted sides keep a background
// gap of a few pixels, so the columns read as one grid.
constexpr int Inset = 4;
constexpr int Bottom = 19;

int hexLeft(int y) {
    // distance from the middle in half rows
    int d2 = std::abs(2 * y - Bottom);
    return (Inset * d2 + Bottom / 2) / Bottom;
}

bool onEdge(int x, int y) {
    return insideHex(x, y) &&
           (!insideHex(x - 1, y) || !insideHex(x + 1, y) || !insideHex(x, y - 1) || !insideHex(x, y + 1));
}

bool interior(int x, int y) { return insideHex(x, y) && !onEdge(x, y); }

struct TilePainter {
    Canvas& tile;
    int terrain, level;
    std::uint8_t c(TerrainRole role) const { return colour::terrain(terrain, level, role); }
    void put(int x, int y, TerrainRole role) const {
        if (interior(x, y)) tile.set(x, y, c(role));
    }
};

// A few tufts of grass and pale specks on plain ground.
void paintOpen(const TilePainter& p, ArtRandom& rnd) {
    const int tufts[][2] = {{5, 4}, {13, 6}, {8, 10}, {15, 13}, {4, 14}, {11, 17}};
    for (auto [x, y] : tufts) {
        p.put(x, y, colour::Deeper);
        p.put(x - 1, y - 1, colour::Deeper);
        p.put(x + 1, y - 1, colour::Deeper);
    }
    for (int i = 0; i < 6; ++i) {
        // one draw after the other, row first: the order of a call's arguments
        // is the compiler's choice, and every compiler must draw the same tiles
        const int y = 2 + rnd.below(17);
        const int x = 2 + rnd.below(16);
        p.put(x, y, colour::Lighter);
    }
}

// Round tree crowns packed close, lit from the top left, dark gaps between.
void paintWoods(const TilePainter& p, ArtRandom& rnd) {
    static const char* const crown[4] = {".LL.", "LMMM", "MMMD", ".MD."};
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            int x0 = (row % 2 ? 3 : 0) + col * 5 + rnd.below(2);
            int y0 = 1 + row * 4 - rnd.below(2);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    char k = crown[dy][dx];
                    if (k == '.') continue;
                    p.put(x0 + dx, y0 + dy, k == 'L' ? colour::Lighter : k == 'D' ? colour::Deeper : colour::Extra);
                }
        }
    }
}

// Hatched slopes with scattered rocks.
void paintRough(const TilePainter& p, ArtRandom& rnd) {
    const int hatches[][2] = {{4, 3}, {11, 3}, {7, 8}, {14, 9}, {3, 11}, {10, 13}, {15, 15}, {6, 16}};
    for (auto [x, y] : hatches)
        for (int k = 0; k < 3; ++k) p.put(x + k, y + k, colour::Deeper);
    for (int i = 0; i < 5; ++i) {
        int x = 3 + rnd.below(13), y = 3 + rnd.below(14);
        p.put(x, y, colour::Lighter);
        p.put(x + 1, y, colour::Lighter);
        p.put(x, y + 1, colour::Extra);
        p.put(x + 1, y + 1, colour::Edge);
    }
}

// Rows of short wave crests.
void paintWater(const TilePainter& p, ArtRandom&) {
    const int crests[][2] = {{3, 3}, {11, 3}, {7, 7}, {14, 8}, {2, 10}, {10, 12}, {5, 15}, {13, 16}};
    for (auto [x, y] : crests) {
        p.put(x, y + 1, colour::Lighter);
        p.put(x + 1, y, colour::Lighter);
        p.put(x + 2, y, colour::Lighter);
        p.put(x + 3, y + 1, colour::Lighter);
        p.put(x + 1, y + 1, colour::Extra);
        p.put(x + 2, y + 1, colour::Extra);
    }
}

// Brick-roofed blocks on a street grid, each casting a shadow to the bottom right.
void paintBuiltUp(const TilePainter& p, ArtRandom& rnd) {
    for (int by = 0; by < 3; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            int x0 = 2 + bx * 6, y0 = 2 + by * 6;
            int w = 4, h = 4;
            if (rnd.chance(25)) continue;  // a square or a yard
            if (rnd.chance(40)) w = 3;
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) p.put(x, y, y == y0 ? colour::Lighter : colour::Extra);
            for (int y = y0 + 1; y <= y0 + h; ++y) p.put(x0 + w, y, colour::Deeper);
            for (int x = x0 + 1; x <= x0 + w; ++x) p.put(x, y0 + h, colour::Deeper);
        }
}

// The height mark: one bright pip per level in a short slot of the terrain's
// edge colour near the bottom, so that it reads on every terrain and in grey.
void paintLevelPips(const TilePainter& p) {
    if (p.level == 0) return;
    const int y = 16;
    int first = 10 - p.level;
    p.tile.fill(first - 1, y - 1, first + 2 * (p.level - 1) + 1, y + 1, p.c(colour::Edge));
    for (int k = 0; k < p.level; ++k) p.tile.set(first + 2 * k, y, colour::PipLight);
}

}  // namespace

bool insideHex(int x, int y) {
    if (y < 0 || y > Bottom) return false;
    int left = hexLeft(y);
    return x >= left && x <= TileWidth - 1 - left;
}

Canvas makeTile(int terrain, int level) {
    Canvas tile(TileWidth, TileHeight, colour::Background);
    TilePainter p{tile, terrain, level};
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x)
            if (insideHex(x, y)) {
                bool flat = y == 0 || y == Bottom;
                tile.set(x, y, flat ? colour::GridLine : onEdge(x, y) ? p.c(colour::Edge) : p.c(colour::Base));
            }
    for (int x = 0; x < TileWidth; ++x) tile.set(x, TileHeight - 1, tile.at(x, 0));
    // The same seed for every level of a terrain: the levels differ only in colour
    // and pips, so the eye reads them as one kind at seven heights.
    ArtRandom rnd(0x4B560000u + static_cast<std::uint32_t>(terrain) * 7919u);
    switch (terrain) {
        case 1: paintOpen(p, rnd); break;
        case 2: paintWoods(p, rnd); break;
        case 3: paintRough(p, rnd); break;
        case 4: paintWater(p, rnd); break;
        default: paintBuiltUp(p, rnd); break;
    }
    paintLevelPips(p);
    return tile;
}

DataFile makeTileFile() {
    std::vector<std::uint8_t> data;
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) {
            auto block = makeTile(t, l).imageBlock();
            block.resize(TileSlotWords * 2, 0);
            data.insert(data.end(), block.begin(), block.end());
        }
    return resourceFile("kvashape.ary", data);
}

DataFile makeMinimapColourFile() {
    std::vector<std::uint8_t> data;
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) {
            Canvas tile = makeTile(t, l);
            std::array<int, 256> count{};
            for (int y = 0; y < TileHeight - 1; ++y)
                for (int x = 0; x < TileWidth; ++x)
                    if (insideHex(x, y)) ++count[tile.at(x, y)];
            int best = 0;
            for (int i = 1; i < 256; ++i)
                if (count[i] > count[best]) best = i;
            appendWordLE(data, best);
        }
    return resourceFile("mmclrs.clr", data);
}

}  // namespace art

// Pictures of a whole map: the hex view's layout over every cell, the hex
// numbers, and the minimap's blocks. They draw from the start-up buffers
// (tile table, font, minimap colours), so fill those first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "control/map_model.h"
#include "editor/hex_geometry.h"
#include "editor/minimap.h"
#include "kit/font.h"
#include "kit/resources.h"
#include "platform/image_block.h"
#include "storage/map_file.h"

constexpr int TileRows = 21;  // a tile's height in kvashape.ary

struct MapPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // palette indexes, row by row

    MapPicture() = default;
    MapPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
};

// True for the codes that have a tile: terrain 1..5, level 0..6.
inline bool isCellCode(CellCode code) {
    return code >= 10 && code <= 56 && code % 10 <= 6;
}

inline CellCode cellOf(const MapImage& map, int column, int row) {
    return map.cells[static_cast<std::size_t>(row - 1) * map.width + (column - 1)];
}


// Puts an ImageBlock with its top-left corner at (x, y), replacing every pixel
// under it (colour 0 included); what lies outside the picture is cut away.
inline void putBlockOn(MapPicture& picture, int x, int y, ConstWordBuffer block) {
    int w = blockWidth(block), h = blockHeight(block);
    auto pixels = blockPixels(block);
    if (w == 0) return;
    h = std::min<int>(h, static_cast<int>(pixels.size() / w));
    int x0 = std::max(x, 0), x1 = std::min(x + w, picture.width);
    if (x0 >= x1) return;
    for (int row = std::max(0, -y); row < h && y + row < picture.height; ++row) {
        const std::uint8_t* src = pixels.data() + row * w + (x0 - x);
        std::copy(src, src + (x1 - x0), picture.pixels.begin() + static_cast<std::ptrdiff_t>(y + row) * picture.width + x0);
    }
}

// The map as the hex view draws it, over all its columns and rows: column by
// column from the left, each from the top, every tile covering what it
// overlaps. A cell without a tile shows as an empty 20 x 20 square of colour 0.
inline MapPicture renderMap(const MapImage& map) {
    MapPicture picture(map.width * HexPitch, map.height * HexPitch + HexShift + (TileRows - HexPitch));
    for (int column = 1; column <= map.width; ++column)
        for (int row = 1; row <= map.height; ++row) {
            CellCode code = cellOf(map, column, row);
            auto [x, y] = hexCorner(column, row);
            auto tile = tileBlock(terrainOf(code), levelOf(code));
            if (tile.empty()) {
                for (int dy = 0; dy < HexPitch; ++dy)
                    for (int dx = 0; dx < HexPitch; ++dx) picture.set(x + dx, y + dy, 0);
            } else {
                putBlockOn(picture, x, y, tile);
            }
        }
    return picture;
}

// Draws the ink of a glyph (its pixels other than colour 0) with a shadow of
// colour 0 one pixel to the right and below, so it reads on any terrain.
inline void drawGlyphInk(MapPicture& picture, int x, int y, int glyph) {
    auto block = glyphBlock(glyph);
    int w = blockWidth(block), h = blockHeight(block);
    auto pixels = blockPixels(block);
    if (w == 0) return;
    h = std::min<int>(h, static_cast<int>(pixels.size() / w));
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                std::uint8_t ink = pixels[row * w + col];
                if (ink == 0) continue;
                if (pass == 0) picture.set(x + col + 1, y + row + 1, 0);
                else picture.set(x + col, y + row, ink);
            }
}

// Writes every hex's number in the wargame form, column then row, two digits
// each: four 6-pixel glyphs are wider than a hex, so the column's two digits
// stand above the row's, the pair centred in the hex.
inline void drawHexNumbers(MapPicture& picture, const MapImage& map) {
    auto digit = [](int d) { return glyphIndex(static_cast<char>('0' + d)); };
    for (int column = 1; column <= map.width; ++column)
        for (int row = 1; row <= map.height; ++row) {
            auto [x, y] = hexCorner(column, row);
            x += 5;
            y += 5;
            drawGlyphInk(picture, x, y, digit(column / 10 % 10));
            drawGlyphInk(picture, x + 6, y, digit(column % 10));
            drawGlyphInk(picture, x, y + 6, digit(row / 10 % 10));
            drawGlyphInk(picture, x + 6, y + 6, digit(row % 10));
        }
}

// The minimap without its plaque: a 4 x 4 block per hex, even columns half a
// block lower, the first block at the top-left corner.
inline MapPicture renderMinimap(const MapImage& map) {
    MapPicture picture(map.width * MinimapBlock, map.height * MinimapBlock + MinimapBlock / 2);
    for (int row = 1; row <= map.height; ++row)
        for (int column = 1; column <= map.width; ++column) {
            auto [x, y] = minimapCorner(column, row);
            auto colour = static_cast<std::uint8_t>(minimapColour(cellOf(map, column, row)));
            for (int dy = 0; dy < MinimapBlock; ++dy)
                for (int dx = 0; dx < MinimapBlock; ++dx) picture.set(x + dx, y + dy, colour);
        }
    return picture;
}

// Every pixel repeated scale x scale times.
inline MapPicture enlarge(const MapPicture& picture, int scale) {
    if (scale <= 1) return picture;
    MapPicture big(picture.width * scale, picture.height * scale);
    for (int y = 0; y < big.height; ++y) {
        const std::uint8_t* src = picture.pixels.data() + static_cast<std::size_t>(y / scale) * picture.width;
        std::uint8_t* dst = big.pixels.data() + static_cast<std::size_t>(y) * big.width;
        for (int x = 0; x < big.width; ++x) dst[x] = src[x / scale];
    }
    return big;
}

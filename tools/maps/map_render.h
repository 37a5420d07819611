// Pictures of a whole map: the hex view's layout over every cell, with or
// without hex numbers, and the minimap's blocks. They draw from the start-up
// buffers (tile table, minimap colours), so fill those first.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "model/map_model.h"
#include "model/hex_geometry.h"
#include "kit/resources.h"
#include "platform/picture/block_put.h"
#include "platform/picture/image_block.h"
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

inline CellCode cellOf(const MapImage& map, int column, int row) {
    return map.cells[static_cast<std::size_t>(row - 1) * map.width + (column - 1)];
}

// Puts an ImageBlock with its top-left corner at (x, y), as the screen's
// putBlock does; what lies outside the picture is cut away.
inline void putBlockOn(MapPicture& picture, int x, int y, ConstWordBuffer block) {
    putBlockOn(picture.pixels, picture.width, picture.height, x, y, block);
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

// The hex numbers' digits, 3 x 5 pixels, one row of three bits each (the
// leftmost bit first): small enough for four to stand side by side in a hex.
constexpr int DigitWidth = 3, DigitHeight = 5;
constexpr std::uint8_t DigitRows[10][DigitHeight] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// With numbers, every tile gets a band of colour 0 above it for its number,
// so no digit ever lies on terrain: the rows stand NumberedPitch apart and
// the even columns half of that lower.
constexpr int NumberBand = 7;
constexpr int NumberedPitch = TileRows + NumberBand;

// Top-left corner of the tile of cell (column, row) in the numbered picture;
// its number's band is the NumberBand rows above.
constexpr PixelPoint numberedCorner(int column, int row) {
    return {(column - 1) * HexPitch, (row - 1) * NumberedPitch + (column % 2 == 0 ? NumberedPitch / 2 : 0) + NumberBand};
}

// The four digits of a hex's number, CCRR (each counted modulo 100).
inline std::array<int, 4> hexNumberDigits(int column, int row) {
    return {column / 10 % 10, column % 10, row / 10 % 10, row % 10};
}

// Left edge of a hex number's first digit, and top of its digits, in the band
// above the tile at (x, y): the four digits centred, one empty row above them.
constexpr PixelPoint numberCorner(PixelPoint tile) {
    return {tile.x + (HexPitch - (4 * DigitWidth + 3)) / 2, tile.y - NumberBand + 1};
}

// The map laid out as renderMap lays it, every tile whole and with its
// number, CCRR, in colour ink in the band above it.
inline MapPicture renderNumberedMap(const MapImage& map, std::uint8_t ink) {
    MapPicture picture(map.width * HexPitch, map.height * NumberedPitch + NumberedPitch / 2);
    for (int column = 1; column <= map.width; ++column)
        for (int row = 1; row <= map.height; ++row) {
            PixelPoint corner = numberedCorner(column, row);
            CellCode code = cellOf(map, column, row);
            auto tile = tileBlock(terrainOf(code), levelOf(code));
            if (!tile.empty()) putBlockOn(picture, corner.x, corner.y, tile);
            auto [x, y] = numberCorner(corner);
            for (int d : hexNumberDigits(column, row)) {
                for (int dy = 0; dy < DigitHeight; ++dy)
                    for (int dx = 0; dx < DigitWidth; ++dx)
                        if (DigitRows[d][dy] >> (DigitWidth - 1 - dx) & 1) picture.set(x + dx, y + dy, ink);
                x += DigitWidth + 1;
            }
        }
    return picture;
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

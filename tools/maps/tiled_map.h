// Our maps as Tiled sees them: a hexagonal map staggered on the x axis (the
// odd columns as Tiled counts them from 0, that is our columns 2, 4, ...,
// shifted half a hex down), one tile layer, and one tileset of the 35 tiles
// with terrain in its rows and level in its columns, so that tile id
// (terrain - 1) x 7 + level is the tile table's own slot.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "storage/map_file.h"

enum class TiledFormat { Tmx, Tmj };

// By the file name's extension (.tmx or .tmj, any letter case); false otherwise.
bool tiledFormatOf(std::string_view fileName, TiledFormat& format);

constexpr const char* TilesetName = "kvashape";
constexpr int TilesetColumns = 7;
constexpr int TilesetTiles = 35;

struct TilesetPicture {
    std::string image;  // the PNG's file name, relative to the map file
    int tileWidth = 20, tileHeight = 21;
};

// The whole map file text.
std::string writeTiledMap(const MapImage& map, const TilesetPicture& tileset, TiledFormat format);

// A map file that is not one of ours, in words fit for one line.
struct TiledError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads back a map that kvtool wrote or that Tiled saved from it: CSV or
// uncompressed Base64 layer data. Throws TiledError when the text cannot be
// read or does not hold one of our four sizes of map made of our tiles.
MapImage readTiledMap(std::string_view text, TiledFormat format);

// The tile id of a cell code (terrain 1..5, level 0..6) and back; -1 / 0 for
// values that have no counterpart.
int tileIdOf(CellCode code);
CellCode cellCodeOfTile(long long tileId);

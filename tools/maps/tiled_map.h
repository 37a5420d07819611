// Our maps as Tiled sees them: a hexagonal map staggered on the x axis (the
// odd columns as Tiled counts them from 0, that is our columns 2, 4, ...,
// shifted half a hex down), one tile layer, and one tileset of the 35 tiles
// with terrain in its rows and level in its columns, so that tile id
// (terrain - 1) x 7 + level is the tile table's own slot. The map's
// description travels as the map property "description".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/map_file.h"
#include "tools/maps/tiled_error.h"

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

// The whole map file text; the description is written as a map property
// when it is not empty.
std::string writeTiledMap(const MapImage& map, const TilesetPicture& tileset, TiledFormat format,
                          const std::string& description = "");

struct TiledMap {
    MapImage map;
    std::optional<std::string> description;  // the map property, when present
};

// Reads a map that kvtool wrote or that Tiled saved from it, in any layer
// format Tiled writes (CSV, XML, Base64 plain or compressed with zlib, gzip
// or zstd). Throws ToolError when the text cannot be read or does not hold
// one of our four sizes of map made of our tiles.
TiledMap readTiledMap(std::string_view text, TiledFormat format, const TilesetReader& readTileset);

// The tile id of a cell code (terrain 1..5, level 0..6) and back; -1 / 0 for
// values that have no counterpart.
int tileIdOf(CellCode code);
CellCode cellCodeOfTile(long long tileId);

// The hex tiles of kvashape.ary (terrain 1..5 x level 0..6) and the minimap
// colours of mmclrs.clr taken from them.
#pragma once

#include <vector>

#include "tools/art/canvas.h"
#include "tools/art/data_file.h"

namespace art {

constexpr int TileWidth = 20;
constexpr int TileHeight = 21;

// True for the pixels of the hexagon (its edge included) within a tile.
bool insideHex(int x, int y);

Canvas makeTile(int terrain, int level);

DataFile makeTileFile();
// Each tile's most common colour, so that the minimap looks like the map.
DataFile makeMinimapColourFile();

}  // namespace art

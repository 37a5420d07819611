// Reading a Tiled map file from the disk, with its external tilesets.
#pragma once

#include <string>

#include "tools/maps/tiled_map.h"

// The map in the file at `path` (.tmx or .tmj). Tilesets it names are read
// only from the map's own folder and its subfolders; a name that leads
// anywhere else, by "..", an absolute path or a link, is refused. Throws
// ToolError with a message that does not name the file.
TiledMap importTiledFile(const std::string& path, TiledFormat format);

// The text of a Tiled file, bounded in size; throws ToolError.
std::string readTiledText(const std::string& path);

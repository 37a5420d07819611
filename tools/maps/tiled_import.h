// Reading a Tiled map file through the platform's file services (the disk,
// or the memory folder), with its external tilesets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/maps/tiled_map.h"

// The map in the file at `path` (.tmx or .tmj). Tilesets it names are read
// only from the map's own folder and its subfolders; a name that leads
// anywhere else, by "..", an absolute path or a link, is refused. Throws
// ToolError with a message that does not name the file.
TiledMap importTiledFile(const std::string& path, TiledFormat format);

// The text of a Tiled file as it is stored, bounded in size; throws ToolError
// with a message that does not name the file.
std::vector<std::uint8_t> readTiledText(const std::string& path);

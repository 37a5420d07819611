// What the Tiled reader and its callers share: the way to read an external
// tileset, and the limits. A map that is not one of ours is a ToolError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/tool_error.h"

// The text of an external tileset a map names by its "source" (a .tsx, .tsj
// or .json file), as its file holds it; throws ToolError when there is none
// to read.
using TilesetReader = std::function<std::vector<std::uint8_t>(const std::string& source)>;

// The map property that carries the description.
constexpr const char* DescriptionProperty = "description";

// No Tiled map or tileset of ours comes near this; larger files are refused
// before they are parsed, which bounds the memory any input can take.
constexpr std::size_t MaxTiledFileBytes = 4u << 20;

// What the Tiled reader and its callers share: the failure, the way to read
// an external tileset, and the limits.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

// A map file that is not one of ours, in words fit for one line.
struct TiledError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The text of an external tileset a map names by its "source" (a .tsx, .tsj
// or .json file); throws TiledError when there is none to read.
using TilesetReader = std::function<std::string(const std::string& source)>;

// The map property that carries the description.
constexpr const char* DescriptionProperty = "description";

// No Tiled map or tileset of ours comes near this; larger files are refused
// before they are parsed, which bounds the memory any input can take.
constexpr std::size_t MaxTiledFileBytes = 4u << 20;

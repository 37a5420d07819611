// What a Tiled map file says, whichever its format: both readers fill this,
// and one check turns it into a map of ours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/maps/tiled_error.h"

struct TiledTileset {
    long long firstGid = 0;
    std::string name, source;
};

// A tile layer's data as written: decoded only once the map's size is known.
struct TiledLayer {
    std::string name;
    long long width = -1, height = -1;  // -1: not given
    std::string encoding, compression;  // encoding "" is Tiled's XML <tile> elements
    std::string text;                   // CSV or Base64 text
    std::vector<std::uint32_t> gids;    // given as numbers (XML tiles, JSON array)
    bool numbers = false;
};

struct TiledDocument {
    long long width = -1, height = -1;
    std::string orientation, staggerAxis, staggerIndex;
    bool infinite = false;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledLayer> layers;
    std::optional<std::string> description;
};

// The document of a map's text; throws ToolError.
TiledDocument readTmx(std::string_view text, const TilesetReader& readTileset);
TiledDocument readTmj(std::string_view text, const TilesetReader& readTileset);

// The tile numbers of a layer of a map of `cells` hexes: exactly that many,
// or a ToolError saying how many it holds. A layer given as numbers hands
// them over rather than copying them.
std::vector<std::uint32_t> layerGids(TiledLayer& layer, std::size_t cells);

// The line (from 1) of a byte offset in a text.
int lineAt(std::string_view text, std::size_t offset);

// The Tiled reader of kvtool import on any text, TMX or TMJ by the first byte:
// whatever it accepts is a map of ours, and writing it back reads the same.
// A map that names an external tileset is given the same text as that file.
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/maps/map_render.h"
#include "tools/maps/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    TiledFormat format = (data[0] & 1) ? TiledFormat::Tmj : TiledFormat::Tmx;
    bool tilesetFiles = (data[0] & 2) != 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto readTileset = [&](const std::string&) -> std::string {
        if (!tilesetFiles) throw ToolError("File not found");
        return std::string(text);
    };
    TiledMap read;
    try {
        read = readTiledMap(text, format, readTileset);
    } catch (const ToolError&) {
        return 0;
    }
    const MapImage& map = read.map;
    if (map.cells.size() != static_cast<std::size_t>(map.width) * map.height) std::abort();
    for (CellCode code : map.cells)
        if (!isCellCode(code)) std::abort();
    std::string again = writeTiledMap(map, TilesetPicture{"t.png", 20, 21}, format, read.description.value_or(""));
    TiledMap reread = readTiledMap(again, format, readTileset);
    if (reread.map.cells != map.cells || reread.map.sizeCode != map.sizeCode) std::abort();
    return 0;
}

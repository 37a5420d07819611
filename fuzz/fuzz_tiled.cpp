// kvtool import on any text, TMX or TMJ by the first byte, read as the tool
// reads it: through the file services, from the memory folder. Whatever it
// accepts is a map of ours, and writing it back reads the same.
//
// The first byte's second bit puts external tilesets beside the map (k.tsx,
// k.tsj) and below it (sets/k.tsx): the same text as the map, or with the
// third bit our own tileset, so that maps naming it are read whole.
#include <cstdlib>
#include <string>
#include <string_view>

#include "memory_folder.h"
#include "tools/maps/map_render.h"
#include "tools/maps/tiled_import.h"
#include "tools/maps/tiled_map.h"

namespace {

constexpr std::string_view OurTsx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"kvashape\" tilewidth=\"20\" "
    "tileheight=\"21\" tilecount=\"35\" columns=\"7\">\n <image source=\"t.png\" width=\"140\" height=\"105\"/>\n"
    "</tileset>\n";
constexpr std::string_view OurTsj = "{\"name\":\"kvashape\", \"tilecount\":35, \"type\":\"tileset\"}";

void put(const char* name, std::string_view text) {
    putFuzzFile(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    enterMemoryFolder();
    TiledFormat format = (data[0] & 1) ? TiledFormat::Tmj : TiledFormat::Tmx;
    const char* name = format == TiledFormat::Tmx ? "maps/in.tmx" : "maps/in.tmj";
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    put(name, text);
    if (data[0] & 2) {
        bool ours = (data[0] & 4) != 0;
        put("maps/k.tsx", ours ? OurTsx : text);
        put("maps/k.tsj", ours ? OurTsj : text);
        put("maps/sets/k.tsx", ours ? OurTsx : text);
    }
    TiledMap read;
    try {
        read = importTiledFile(name, format);
    } catch (const ToolError&) {
        return 0;
    }
    const MapImage& map = read.map;
    if (map.cells.size() != static_cast<std::size_t>(map.width) * map.height) std::abort();
    for (CellCode code : map.cells)
        if (!isCellCode(code)) std::abort();
    // Written back, the map holds its tileset and names no other file.
    std::string again = writeTiledMap(map, TilesetPicture{"t.png", 20, 21}, format, read.description.value_or(""));
    TiledMap reread = readTiledMap(again, format, [](const std::string&) -> std::vector<std::uint8_t> { std::abort(); });
    if (reread.map.cells != map.cells || reread.map.sizeCode != map.sizeCode) std::abort();
    return 0;
}

/*
 * Converts between a MapImage and the text of a Tiled map in either of Tiled's formats. Writing
 * goes through writeTiledMap to writeTmx, which builds a pugixml tree, or writeTmj, which
 * assembles the JSON by hand. Both take the layer's numbers from csvRows and the tileset's image
 * size and offset from layoutOf. Reading parses the text into a TiledDocument and then hands it to
 * toMap, which checks the layout, the size, the single layer and each tile before turning each
 * tile into a cell code. tileIdOf and cellCodeOfTile are the two-way mapping between cell codes
 * and tileset slots that both directions share.
 */
#include "tools/maps/tiled_map.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "tools/maps/map_render.h"
#include "tools/maps/tiled_document.h"

namespace {

// The map's grid: 20-pixel cells, and a hex side as long as the cell is wide,
// so that Tiled's columns stand 20 pixels apart, its staggered columns drop
// 10 pixels, and its hexes are the editor's 20 x 20 click squares.
constexpr int GridCell = HexPitch;
constexpr int HexSideLength = HexPitch;

// toMap refuses any tile with one of these bits set rather than clearing them.
constexpr std::uint32_t FlipFlags = 0xF0000000u;  // flips and the hexagonal rotation

std::string lowerCase(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which is undefined.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string cellName(int column, int row) {
    return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// ---- writing ----

std::string csvRows(const MapImage& map, const char* rowEnd) {
    // Rows run top to bottom and columns left to right, both counted from 1 as cellOf takes them.
    // Each number is the tile id plus 1, since the one tileset starts at firstgid 1; a cell with
    // no tile id gives -1 + 1 = 0, Tiled's empty cell. Commas go only between cells and rowEnd
    // only between rows, so a 2 x 2 map gives "a,b" rowEnd "c,d" and the caller frames it.
    std::string out;
    for (int row = 1; row <= map.height; ++row) {
        for (int column = 1; column <= map.width; ++column) {
            out += std::to_string(tileIdOf(cellOf(map, column, row)) + 1);
            if (column < map.width) out += ',';
        }
        if (row < map.height) out += rowEnd;
    }
    return out;
}

struct TilesetLayout {
    int imageWidth, imageHeight, offsetY;
};

// With the default 20 x 21 tiles this gives a 140 x 105 image of 7 columns and 5 rows, and an
// offset of 21 - 20 = 1, the amount by which a tile is taller than a cell.
TilesetLayout layoutOf(const TilesetPicture& t) {
    return {t.tileWidth * TilesetColumns, t.tileHeight * (TilesetTiles / TilesetColumns), t.tileHeight - GridCell};
}

std::string writeTmx(const MapImage& map, const TilesetPicture& tileset, const std::string& description) {
    auto layout = layoutOf(tileset);
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("map");
    // Attributes are appended in list order. pugixml copies each value, so the temporary strings
    // may die after the call.
    auto set = [](pugi::xml_node e, std::initializer_list<std::pair<const char*, std::string>> attributes) {
        for (const auto& [key, value] : attributes) e.append_attribute(key) = value.c_str();
    };
    auto n = [](int v) { return std::to_string(v); };
    set(root, {{"version", "1.8"}, {"orientation", "hexagonal"}, {"renderorder", "right-down"}, {"width", n(map.width)},
               {"height", n(map.height)}, {"tilewidth", n(GridCell)}, {"tileheight", n(GridCell)}, {"infinite", "0"},
               {"hexsidelength", n(HexSideLength)}, {"staggeraxis", "x"}, {"staggerindex", "odd"},
               {"nextlayerid", "2"}, {"nextobjectid", "1"}});
    // The property is written only when there is a description, so an empty one leaves no
    // properties element.
    if (!description.empty()) {
        pugi::xml_node property = root.append_child("properties").append_child("property");
        set(property, {{"name", DescriptionProperty}, {"value", description}});
    }
    pugi::xml_node set1 = root.append_child("tileset");
    set(set1, {{"firstgid", "1"}, {"name", TilesetName}, {"tilewidth", n(tileset.tileWidth)},
               {"tileheight", n(tileset.tileHeight)}, {"tilecount", n(TilesetTiles)}, {"columns", n(TilesetColumns)}});
    set(set1.append_child("tileoffset"), {{"x", "0"}, {"y", n(layout.offsetY)}});
    set(set1.append_child("image"),
        {{"source", tileset.image}, {"width", n(layout.imageWidth)}, {"height", n(layout.imageHeight)}});
    pugi::xml_node layer = root.append_child("layer");
    set(layer, {{"id", "1"}, {"name", "map"}, {"width", n(map.width)}, {"height", n(map.height)}});
    pugi::xml_node data = layer.append_child("data");
    set(data, {{"encoding", "csv"}});
    // The rows end in ",\n" because Tiled's CSV runs on across row ends. The newlines before and
    // after put the numbers on lines of their own.
    data.append_child(pugi::node_pcdata).set_value(("\n" + csvRows(map, ",\n") + "\n").c_str());
    std::ostringstream out;
    doc.save(out, " ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

std::string writeTmj(const MapImage& map, const TilesetPicture& tileset, const std::string& description) {
    auto layout = layoutOf(tileset);
    auto n = [](int v) { return std::to_string(v); };
    auto quote = [](const std::string& text) { return nlohmann::json(text).dump(); };
    // Keys are written in alphabetical order, so a new key must go in at its place. Strings that
    // come from outside pass through quote, which escapes them as JSON does.
    std::string out = "{ \"compressionlevel\":-1,\n";
    out += " \"height\":" + n(map.height) + ",\n";
    out += " \"hexsidelength\":" + n(HexSideLength) + ",\n";
    out += " \"infinite\":false,\n";
    out += " \"layers\":[\n  {\n   \"data\":[" + csvRows(map, ",\n           ") + "],\n";
    out += "   \"height\":" + n(map.height) + ",\n";
    out += "   \"id\":1,\n   \"name\":\"map\",\n   \"opacity\":1,\n   \"type\":\"tilelayer\",\n   \"visible\":true,\n";
    out += "   \"width\":" + n(map.width) + ",\n   \"x\":0,\n   \"y\":0\n  }],\n";
    out += " \"nextlayerid\":2,\n \"nextobjectid\":1,\n \"orientation\":\"hexagonal\",\n";
    // Placed between "orientation" and "renderorder" to keep the alphabetical order.
    if (!description.empty())
        out += " \"properties\":[\n  {\n   \"name\":" + quote(DescriptionProperty) +
               ",\n   \"type\":\"string\",\n   \"value\":" + quote(description) + "\n  }],\n";
    out += " \"renderorder\":\"right-down\",\n \"staggeraxis\":\"x\",\n \"staggerindex\":\"odd\",\n";
    out += " \"tileheight\":" + n(GridCell) + ",\n";
    out += " \"tilesets\":[\n  {\n   \"columns\":" + n(TilesetColumns) + ",\n   \"firstgid\":1,\n";
    out += "   \"image\":" + quote(tileset.image) + ",\n";
    out += "   \"imageheight\":" + n(layout.imageHeight) + ",\n   \"imagewidth\":" + n(layout.imageWidth) + ",\n";
    out += "   \"margin\":0,\n   \"name\":" + quote(TilesetName) + ",\n   \"spacing\":0,\n";
    out += "   \"tilecount\":" + n(TilesetTiles) + ",\n   \"tileheight\":" + n(tileset.tileHeight) + ",\n";
    out += "   \"tileoffset\":\n    {\n     \"x\":0,\n     \"y\":" + n(layout.offsetY) + "\n    },\n";
    out += "   \"tilewidth\":" + n(tileset.tileWidth) + "\n  }],\n";
    out += " \"tilewidth\":" + n(GridCell) + ",\n \"type\":\"map\",\n \"version\":\"1.8\",\n";
    out += " \"width\":" + n(map.width) + "\n}\n";
    return out;
}

MapImage toMap(TiledDocument& doc) {
    if (doc.infinite) throw ToolError("an infinite map: kvtool reads maps of a fixed size");
    if (doc.orientation != "hexagonal" || doc.staggerAxis != "x" || doc.staggerIndex != "odd")
        throw ToolError("not laid out as our maps are: they are hexagonal, staggered on the x axis, odd index (this is " +
                         (doc.orientation.empty() ? std::string("without orientation") : doc.orientation) +
                         (doc.staggerAxis.empty() ? "" : ", axis " + doc.staggerAxis) +
                         (doc.staggerIndex.empty() ? "" : ", " + doc.staggerIndex + " index") + ")");
    MapImage map;
    // Each of the four size codes is tried against the document's size. If none matches, sizeCode
    // keeps the value MapImage starts with, which the check below treats as 0.
    for (std::int16_t code = 1; code <= 4; ++code) {
        std::int16_t w, h;
        sizeDimensions(code, w, h);
        if (doc.width == w && doc.height == h) {
            map.width = w;
            map.height = h;
            map.sizeCode = code;
        }
    }
    if (map.sizeCode == 0)
        throw ToolError("the map is " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                         " hexes; ours are 16 x 17, 32 x 17, 16 x 34 or 32 x 34");
    if (doc.layers.size() != 1)
        throw ToolError("the map has " + std::to_string(doc.layers.size()) + " tile layers; ours have exactly one");
    TiledLayer& layer = doc.layers.front();
    // A width or height of -1 means the layer did not give one, and only given sizes are compared.
    if ((layer.width >= 0 && layer.width != map.width) || (layer.height >= 0 && layer.height != map.height))
        throw ToolError("layer \"" + layer.name + "\" is not the size of the map");
    std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    std::vector<std::uint32_t> gids = layerGids(layer, cells);
    map.cells.resize(cells);
    for (std::size_t k = 0; k < cells; ++k) {
        // Cells are numbered row by row. With width 16, k = 17 is column 2, row 2.
        int column = static_cast<int>(k % map.width) + 1, row = static_cast<int>(k / map.width) + 1;
        std::uint32_t gid = gids[k];
        // The flag check comes first, so a number made only of flag bits is reported as flipped
        // rather than as empty.
        if (gid & FlipFlags) throw ToolError(cellName(column, row) + " holds a flipped or rotated tile");
        if (gid == 0) throw ToolError(cellName(column, row) + " is empty");
        const TiledTileset* owner = nullptr;
        // The owner is the tileset with the greatest firstGid not above gid. With tilesets at 1
        // and 36, gid 40 belongs to the second, as its tile 4.
        for (const auto& t : doc.tilesets)
            if (t.firstGid <= gid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
        if (!owner) throw ToolError(cellName(column, row) + " holds tile " + std::to_string(gid) + " of no tileset");
        // For an external tileset, the name compared here was read from its own file.
        if (owner->name != TilesetName) {
            std::string which = owner->name.empty() ? owner->source : owner->name;
            throw ToolError(cellName(column, row) + " holds a tile of tileset \"" + which + "\", not of \"" +
                             TilesetName + "\"");
        }
        // The subtraction is done in long long so that it cannot wrap. cellCodeOfTile gives 0 for
        // any id outside 0..34.
        CellCode code = cellCodeOfTile(static_cast<long long>(gid) - owner->firstGid);
        if (code == 0)
            throw ToolError(cellName(column, row) + " holds tile " + std::to_string(gid - owner->firstGid) +
                             ", which is not one of the " + std::to_string(TilesetTiles) + " terrain tiles");
        map.cells[k] = code;
    }
    return map;
}

}  // namespace

bool tiledFormatOf(std::string_view fileName, TiledFormat& format) {
    auto dot = fileName.rfind('.');
    auto slash = fileName.rfind('/');
    // A dot before the last slash belongs to a directory, so "maps.v2/map" has no extension. The
    // extension kept includes its dot.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    std::string ext = lowerCase(fileName.substr(dot));
    if (ext == ".tmx") format = TiledFormat::Tmx;
    else if (ext == ".tmj") format = TiledFormat::Tmj;
    else return false;
    return true;
}

int tileIdOf(CellCode code) {
    if (!isCellCode(code)) return -1;
    // Terrain is the tileset row and level the column. Terrain 3, level 4 gives 2 x 7 + 4 = 18.
    return (terrainOf(code) - 1) * TilesetColumns + levelOf(code);
}

CellCode cellCodeOfTile(long long tileId) {
    // The inverse of tileIdOf: 18 gives terrain 18 / 7 + 1 = 3 and level 18 % 7 = 4.
    if (tileId < 0 || tileId >= TilesetTiles) return 0;
    return makeCellCode(static_cast<std::int16_t>(tileId / TilesetColumns + 1),
                        static_cast<std::int16_t>(tileId % TilesetColumns));
}

std::string writeTiledMap(const MapImage& map, const TilesetPicture& tileset, TiledFormat format,
                          const std::string& description) {
    // Any format other than Tmx is written as TMJ.
    return format == TiledFormat::Tmx ? writeTmx(map, tileset, description) : writeTmj(map, tileset, description);
}

TiledMap readTiledMap(std::string_view text, TiledFormat format, const TilesetReader& readTileset) {
    TiledDocument doc = format == TiledFormat::Tmx ? readTmx(text, readTileset) : readTmj(text, readTileset);
    // toMap throws before anything is returned when the map is not one of ours, so the description
    // comes back only with a valid map.
    return {toMap(doc), doc.description};
}

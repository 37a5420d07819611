#include "tools/maps/tiled_map.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "tools/maps/map_render.h"
#include "tools/maps/markup.h"

namespace {

// The map's grid: 20-pixel cells, and a hex side as long as the cell is wide,
// so that Tiled's columns stand 20 pixels apart, its staggered columns drop
// 10 pixels, and its hexes are the editor's 20 x 20 click squares.
constexpr int GridCell = HexPitch;
constexpr int HexSideLength = HexPitch;

constexpr std::uint32_t FlipFlags = 0xF0000000u;  // flips and the hexagonal rotation

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string cellName(int column, int row) {
    return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// ---- writing ----

std::string csvRows(const MapImage& map, const char* rowEnd) {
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

TilesetLayout layoutOf(const TilesetPicture& t) {
    return {t.tileWidth * TilesetColumns, t.tileHeight * (TilesetTiles / TilesetColumns), t.tileHeight - GridCell};
}

std::string writeTmx(const MapImage& map, const TilesetPicture& tileset) {
    auto layout = layoutOf(tileset);
    auto n = [](int v) { return std::to_string(v); };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<map version=\"1.8\" orientation=\"hexagonal\" renderorder=\"right-down\" width=\"" + n(map.width) +
           "\" height=\"" + n(map.height) + "\" tilewidth=\"" + n(GridCell) + "\" tileheight=\"" + n(GridCell) +
           "\" infinite=\"0\" hexsidelength=\"" + n(HexSideLength) +
           "\" staggeraxis=\"x\" staggerindex=\"odd\" nextlayerid=\"2\" nextobjectid=\"1\">\n";
    out += " <tileset firstgid=\"1\" name=\"" + std::string(TilesetName) + "\" tilewidth=\"" + n(tileset.tileWidth) +
           "\" tileheight=\"" + n(tileset.tileHeight) + "\" tilecount=\"" + n(TilesetTiles) + "\" columns=\"" +
           n(TilesetColumns) + "\">\n";
    out += "  <tileoffset x=\"0\" y=\"" + n(layout.offsetY) + "\"/>\n";
    out += "  <image source=\"" + xmlEscape(tileset.image) + "\" width=\"" + n(layout.imageWidth) + "\" height=\"" +
           n(layout.imageHeight) + "\"/>\n";
    out += " </tileset>\n";
    out += " <layer id=\"1\" name=\"map\" width=\"" + n(map.width) + "\" height=\"" + n(map.height) + "\">\n";
    out += "  <data encoding=\"csv\">\n" + csvRows(map, ",\n") + "\n</data>\n";
    out += " </layer>\n</map>\n";
    return out;
}

std::string writeTmj(const MapImage& map, const TilesetPicture& tileset) {
    auto layout = layoutOf(tileset);
    auto n = [](int v) { return std::to_string(v); };
    std::string out = "{ \"compressionlevel\":-1,\n";
    out += " \"height\":" + n(map.height) + ",\n";
    out += " \"hexsidelength\":" + n(HexSideLength) + ",\n";
    out += " \"infinite\":false,\n";
    out += " \"layers\":[\n  {\n   \"data\":[" + csvRows(map, ",\n           ") + "],\n";
    out += "   \"height\":" + n(map.height) + ",\n";
    out += "   \"id\":1,\n   \"name\":\"map\",\n   \"opacity\":1,\n   \"type\":\"tilelayer\",\n   \"visible\":true,\n";
    out += "   \"width\":" + n(map.width) + ",\n   \"x\":0,\n   \"y\":0\n  }],\n";
    out += " \"nextlayerid\":2,\n \"nextobjectid\":1,\n \"orientation\":\"hexagonal\",\n";
    out += " \"renderorder\":\"right-down\",\n \"staggeraxis\":\"x\",\n \"staggerindex\":\"odd\",\n";
    out += " \"tileheight\":" + n(GridCell) + ",\n";
    out += " \"tilesets\":[\n  {\n   \"columns\":" + n(TilesetColumns) + ",\n   \"firstgid\":1,\n";
    out += "   \"image\":" + jsonQuote(tileset.image) + ",\n";
    out += "   \"imageheight\":" + n(layout.imageHeight) + ",\n   \"imagewidth\":" + n(layout.imageWidth) + ",\n";
    out += "   \"margin\":0,\n   \"name\":" + jsonQuote(TilesetName) + ",\n   \"spacing\":0,\n";
    out += "   \"tilecount\":" + n(TilesetTiles) + ",\n   \"tileheight\":" + n(tileset.tileHeight) + ",\n";
    out += "   \"tileoffset\":\n    {\n     \"x\":0,\n     \"y\":" + n(layout.offsetY) + "\n    },\n";
    out += "   \"tilewidth\":" + n(tileset.tileWidth) + "\n  }],\n";
    out += " \"tilewidth\":" + n(GridCell) + ",\n \"type\":\"map\",\n \"version\":\"1.8\",\n";
    out += " \"width\":" + n(map.width) + "\n}\n";
    return out;
}

// ---- reading: both formats first become this ----

struct TiledTileset {
    long long firstGid = 0;
    std::string name, source;
};

struct TiledLayer {
    std::string name;
    long long width = -1, height = -1;  // -1: not given
    std::vector<std::uint32_t> gids;
};

struct TiledDocument {
    long long width = -1, height = -1;
    std::string orientation, staggerAxis, staggerIndex;
    bool infinite = false;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledLayer> layers;
};

// A whole number in decimal, or -1 when the text is not one.
long long wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 12) return -1;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::uint32_t> csvGids(std::string_view text) {
    std::vector<std::uint32_t> gids;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        long long v = wholeNumber(text.substr(start, i - start));
        if (v < 0 || v > 0xFFFFFFFFLL) throw TiledError("layer data holds something that is not a tile number");
        gids.push_back(static_cast<std::uint32_t>(v));
    }
    return gids;
}

std::vector<std::uint32_t> base64Gids(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else {
            throw TiledError("layer data is not Base64");
        }
        if (padding) throw TiledError("layer data is not Base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    if (bytes.size() % 4 != 0) throw TiledError("layer data does not decode to whole tile numbers");
    std::vector<std::uint32_t> gids(bytes.size() / 4);
    for (std::size_t k = 0; k < gids.size(); ++k)
        gids[k] = static_cast<std::uint32_t>(bytes[4 * k]) | (static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8) |
                  (static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16) |
                  (static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24);
    return gids;
}

[[noreturn]] void refuseCompression(const std::string& compression) {
    throw TiledError("layer data is compressed (" + compression +
                     "): save it in Tiled with the tile layer format CSV or Base64 (uncompressed)");
}

std::vector<std::uint32_t> layerGids(const std::string& encoding, const std::string& compression,
                                     std::string_view data) {
    if (!compression.empty()) refuseCompression(compression);
    if (encoding == "csv") return csvGids(data);
    if (encoding == "base64") return base64Gids(data);
    throw TiledError("layer data in the " + (encoding.empty() ? std::string("XML") : encoding) +
                     " format: save it in Tiled with the tile layer format CSV or Base64 (uncompressed)");
}

std::string attributeOr(const XmlElement& e, std::string_view key) {
    const std::string* v = e.attribute(key);
    return v ? *v : std::string();
}

long long numberAttribute(const XmlElement& e, std::string_view key) {
    const std::string* v = e.attribute(key);
    if (!v) return -1;
    long long n = wholeNumber(*v);
    if (n < 0) throw TiledError(e.name + " " + std::string(key) + " \"" + *v + "\" is not a whole number");
    return n;
}

void tmxLayers(const XmlElement& parent, TiledDocument& doc) {
    for (const auto& e : parent.children) {
        if (e.name == "group") {
            tmxLayers(e, doc);
        } else if (e.name == "layer") {
            TiledLayer layer;
            layer.name = attributeOr(e, "name");
            layer.width = numberAttribute(e, "width");
            layer.height = numberAttribute(e, "height");
            const XmlElement* data = e.child("data");
            if (!data) throw TiledError("layer \"" + layer.name + "\" has no data");
            if (data->child("chunk")) throw TiledError("an infinite map: kvtool reads maps of a fixed size");
            layer.gids = layerGids(attributeOr(*data, "encoding"), attributeOr(*data, "compression"), data->text);
            doc.layers.push_back(std::move(layer));
        }
    }
}

TiledDocument fromTmx(std::string_view text) {
    XmlElement root = parseXml(text);
    if (root.name != "map") throw TiledError("not a Tiled map: its root element is <" + root.name + ">");
    TiledDocument doc;
    doc.width = numberAttribute(root, "width");
    doc.height = numberAttribute(root, "height");
    doc.orientation = attributeOr(root, "orientation");
    doc.staggerAxis = attributeOr(root, "staggeraxis");
    doc.staggerIndex = attributeOr(root, "staggerindex");
    doc.infinite = attributeOr(root, "infinite") == "1";
    for (const auto& e : root.children)
        if (e.name == "tileset")
            doc.tilesets.push_back({numberAttribute(e, "firstgid"), attributeOr(e, "name"), attributeOr(e, "source")});
    tmxLayers(root, doc);
    return doc;
}

std::string stringMember(const JsonValue& v, std::string_view key) {
    const JsonValue* m = v.member(key);
    if (!m) return {};
    if (m->kind != JsonValue::String) throw TiledError("\"" + std::string(key) + "\" is not a string");
    return m->string;
}

long long numberMember(const JsonValue& v, std::string_view key) {
    const JsonValue* m = v.member(key);
    if (!m) return -1;
    if (m->kind != JsonValue::Number || m->number < 0 || m->number > 4294967295.0 ||
        m->number != static_cast<double>(static_cast<long long>(m->number)))
        throw TiledError("\"" + std::string(key) + "\" is not a whole number");
    return static_cast<long long>(m->number);
}

const JsonValue& arrayMember(const JsonValue& v, std::string_view key) {
    static const JsonValue none = [] {
        JsonValue empty;
        empty.kind = JsonValue::Array;
        return empty;
    }();
    const JsonValue* m = v.member(key);
    if (!m) return none;
    if (m->kind != JsonValue::Array) throw TiledError("\"" + std::string(key) + "\" is not a list");
    return *m;
}

void tmjLayers(const JsonValue& parent, TiledDocument& doc) {
    for (const auto& e : arrayMember(parent, "layers").items) {
        if (e.kind != JsonValue::Object) throw TiledError("a layer is not an object");
        std::string type = stringMember(e, "type");
        if (type == "group") {
            tmjLayers(e, doc);
            continue;
        }
        if (type != "tilelayer") continue;
        TiledLayer layer;
        layer.name = stringMember(e, "name");
        layer.width = numberMember(e, "width");
        layer.height = numberMember(e, "height");
        if (e.member("chunks")) throw TiledError("an infinite map: kvtool reads maps of a fixed size");
        const JsonValue* data = e.member("data");
        if (!data) throw TiledError("layer \"" + layer.name + "\" has no data");
        if (data->kind == JsonValue::Array) {
            std::string compression = stringMember(e, "compression");
            if (!compression.empty()) refuseCompression(compression);
            for (const auto& item : data->items) {
                if (item.kind != JsonValue::Number || item.number < 0 || item.number > 4294967295.0 ||
                    item.number != static_cast<double>(static_cast<long long>(item.number)))
                    throw TiledError("layer data holds something that is not a tile number");
                layer.gids.push_back(static_cast<std::uint32_t>(item.number));
            }
        } else if (data->kind == JsonValue::String) {
            std::string encoding = stringMember(e, "encoding");
            layer.gids = layerGids(encoding.empty() ? "base64" : encoding, stringMember(e, "compression"), data->string);
        } else {
            throw TiledError("layer \"" + layer.name + "\" data is neither a list nor a string");
        }
        doc.layers.push_back(std::move(layer));
    }
}

TiledDocument fromTmj(std::string_view text) {
    JsonValue root = parseJson(text);
    if (root.kind != JsonValue::Object) throw TiledError("not a Tiled map: the text is not a JSON object");
    std::string type = stringMember(root, "type");
    if (!type.empty() && type != "map") throw TiledError("not a Tiled map: its type is \"" + type + "\"");
    TiledDocument doc;
    doc.width = numberMember(root, "width");
    doc.height = numberMember(root, "height");
    doc.orientation = stringMember(root, "orientation");
    doc.staggerAxis = stringMember(root, "staggeraxis");
    doc.staggerIndex = stringMember(root, "staggerindex");
    if (const JsonValue* inf = root.member("infinite")) doc.infinite = inf->kind == JsonValue::Bool && inf->boolean;
    for (const auto& t : arrayMember(root, "tilesets").items) {
        if (t.kind != JsonValue::Object) throw TiledError("a tileset is not an object");
        doc.tilesets.push_back({numberMember(t, "firstgid"), stringMember(t, "name"), stringMember(t, "source")});
    }
    tmjLayers(root, doc);
    return doc;
}

MapImage toMap(const TiledDocument& doc) {
    if (doc.infinite) throw TiledError("an infinite map: kvtool reads maps of a fixed size");
    if (doc.orientation != "hexagonal" || doc.staggerAxis != "x" || doc.staggerIndex != "odd")
        throw TiledError("not laid out as our maps are: they are hexagonal, staggered on the x axis, odd index (this is " +
                         (doc.orientation.empty() ? std::string("without orientation") : doc.orientation) +
                         (doc.staggerAxis.empty() ? "" : ", axis " + doc.staggerAxis) +
                         (doc.staggerIndex.empty() ? "" : ", " + doc.staggerIndex + " index") + ")");
    MapImage map;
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
        throw TiledError("the map is " + std::to_string(doc.width) + " x " + std::to_string(doc.height) +
                         " hexes; ours are 16 x 17, 32 x 17, 16 x 34 or 32 x 34");
    if (doc.layers.size() != 1)
        throw TiledError("the map has " + std::to_string(doc.layers.size()) + " tile layers; ours have exactly one");
    const TiledLayer& layer = doc.layers.front();
    if ((layer.width >= 0 && layer.width != map.width) || (layer.height >= 0 && layer.height != map.height))
        throw TiledError("layer \"" + layer.name + "\" is not the size of the map");
    std::size_t cells = static_cast<std::size_t>(map.width) * map.height;
    if (layer.gids.size() != cells)
        throw TiledError("layer \"" + layer.name + "\" holds " + std::to_string(layer.gids.size()) + " tiles, not " +
                         std::to_string(cells));
    map.cells.resize(cells);
    for (std::size_t k = 0; k < cells; ++k) {
        int column = static_cast<int>(k % map.width) + 1, row = static_cast<int>(k / map.width) + 1;
        std::uint32_t gid = layer.gids[k];
        if (gid & FlipFlags) throw TiledError(cellName(column, row) + " holds a flipped or rotated tile");
        if (gid == 0) throw TiledError(cellName(column, row) + " is empty");
        const TiledTileset* owner = nullptr;
        for (const auto& t : doc.tilesets)
            if (t.firstGid <= gid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
        if (!owner) throw TiledError(cellName(column, row) + " holds tile " + std::to_string(gid) + " of no tileset");
        if (owner->name != TilesetName) {
            std::string which = owner->name.empty() ? owner->source : owner->name;
            throw TiledError(cellName(column, row) + " holds a tile of tileset \"" + which + "\", not of \"" +
                             TilesetName + "\"");
        }
        CellCode code = cellCodeOfTile(static_cast<long long>(gid) - owner->firstGid);
        if (code == 0)
            throw TiledError(cellName(column, row) + " holds tile " + std::to_string(gid - owner->firstGid) +
                             ", which is not one of the " + std::to_string(TilesetTiles) + " terrain tiles");
        map.cells[k] = code;
    }
    return map;
}

}  // namespace

bool tiledFormatOf(std::string_view fileName, TiledFormat& format) {
    auto dot = fileName.rfind('.');
    auto slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
    std::string ext = lowerCase(fileName.substr(dot));
    if (ext == ".tmx") format = TiledFormat::Tmx;
    else if (ext == ".tmj") format = TiledFormat::Tmj;
    else return false;
    return true;
}

int tileIdOf(CellCode code) {
    if (!isCellCode(code)) return -1;
    return (terrainOf(code) - 1) * TilesetColumns + levelOf(code);
}

CellCode cellCodeOfTile(long long tileId) {
    if (tileId < 0 || tileId >= TilesetTiles) return 0;
    return makeCellCode(static_cast<std::int16_t>(tileId / TilesetColumns + 1),
                        static_cast<std::int16_t>(tileId % TilesetColumns));
}

std::string writeTiledMap(const MapImage& map, const TilesetPicture& tileset, TiledFormat format) {
    return format == TiledFormat::Tmx ? writeTmx(map, tileset) : writeTmj(map, tileset);
}

MapImage readTiledMap(std::string_view text, TiledFormat format) {
    try {
        return toMap(format == TiledFormat::Tmx ? fromTmx(text) : fromTmj(text));
    } catch (const MarkupError& e) {
        throw TiledError(std::string(format == TiledFormat::Tmx ? "not readable XML: " : "not readable JSON: ") +
                         e.what());
    }
}

// kvtool's map commands run as a user runs them, in a scratch folder holding
// small made-up data files: pictures, Tiled maps, listings and checks, and
// what each kind of bad input answers.
#include <gtest/gtest.h>


#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "model/map_model.h"
#include "kit/resource_file.h"
#include "platform/picture/png_file.h"
#include "scenario_support.h"
#include "storage/map_file.h"

#include <zlib.h>
#include <zstd.h>

namespace {

using scenario::Scratch;
namespace fs = std::filesystem;

// ---- made-up data: every tile and colour different from its neighbours ----

std::uint8_t tilePixel(int slot, int x, int y) { return static_cast<std::uint8_t>(1 + (slot * 11 + x * 3 + y * 7) % 250); }

// Palette entry i as 6-bit red, green, blue.
int red6(int i) { return i % 64; }
// Green and blue come from i by rules other than red's, so neighbouring entries differ in more
// than one component; entry 200, for instance, is red 8, green 50 and blue 56.
int green6(int i) { return (i / 4) % 64; }
int blue6(int i) { return (i * 7) % 64; }

// Wraps the raw bytes in the container makeResourceFile builds and hands them back as a string, so
// a single ofstream insertion writes the whole data file.
std::string resourceText(const std::vector<std::uint8_t>& data) {
    auto file = makeResourceFile(data);
    return std::string(file.begin(), file.end());
}

// Builds one record per tile slot, 35 in all: a 4-byte head, then 21 rows of 20 pixels from
// tilePixel. The tests later compare rendered pixels against tilePixel directly, so any change
// here must keep that function as the single source of tile content.
std::vector<std::uint8_t> tileData() {
    std::vector<std::uint8_t> data;
    // Slot order here is the order slotOf, the tileset test and the minimap colours all assume:
    // slot (terrain - 1) * 7 + level.
    for (int slot = 0; slot < 35; ++slot) {
        data.insert(data.end(), {160, 0, 21, 0});
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 20; ++x) data.push_back(tilePixel(slot, x, y));
    }
    return data;
}

// Slot s of the minimap colour file holds palette index MinimapColourBase + s, and the minimap
// test expects exactly that index in every pixel of a hex.
constexpr int MinimapColourBase = 180;

// Writes the four data files the tool needs: the palette as text, the tile shapes, a 44-glyph font
// and the 35 minimap colours. Every ToolFolder starts with all of them in its work folder.
void writeData(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream palette(dir / "kvmashp1.dat", std::ios::binary);
    // Each palette line is red + 256 * green + 65536 * blue in decimal, ended by CR LF. Entry 1 is
    // red 1, green 0 and blue 7, so its line reads 458753.
    for (int i = 0; i < 256; ++i) palette << red6(i) + 256 * green6(i) + 65536 * blue6(i) << "\r\n";
    std::ofstream(dir / "kvashape.ary", std::ios::binary) << resourceText(tileData());
    std::vector<std::uint8_t> font;
    // Each of the 44 glyphs has a 4-byte head and 36 bytes in which every seventh byte holds the
    // glyph's own number, so no two glyphs are alike. The numbered-render test deletes this file
    // to show that numbers need no font.
    for (int g = 1; g <= 44; ++g) {
        font.insert(font.end(), {48, 0, 6, 0});
        for (int k = 0; k < 36; ++k) font.push_back(k % 7 == 0 ? static_cast<std::uint8_t>(g) : 0);
    }
    std::ofstream(dir / "gchars.ary", std::ios::binary) << resourceText(font);
    std::vector<std::uint8_t> colours;
    // Each minimap colour is two bytes: MinimapColourBase + i, then a 0.
    for (int i = 0; i < 35; ++i) colours.insert(colours.end(), {static_cast<std::uint8_t>(MinimapColourBase + i), 0});
    std::ofstream(dir / "mmclrs.clr", std::ios::binary) << resourceText(colours);
}

// ---- maps ----

CellCode patternCode(int column, int row) {
    // Gives a terrain of 1 to 5 in the tens and a level of 0 to 6 in the units, varied by column
    // and row. Cell (1, 1) works out as 3 + 5 = 8, 8 % 5 = 3, so terrain 4; and (1 + 2) % 7 = 3,
    // so level 3. The code is 43.
    return static_cast<CellCode>((1 + (column * 3 + row * 5) % 5) * 10 + (column + row * 2) % 7);
}

// The four map sizes with the size code a map file's first line carries. The error messages list
// the same four pairs, and the tests loop over all of them.
struct MapSize {
    int code, width, height;
};
const MapSize AllSizes[] = {{1, 16, 17}, {2, 32, 17}, {3, 16, 34}, {4, 32, 34}};

// Fills a HexMap, addressed by column and row from 1, from the given code function and formats it
// as the tool's map file. Tests compare the tool's output with this byte for byte.
std::string mapText(const MapSize& s, CellCode (*code)(int, int) = patternCode) {
    HexMap map;
    for (int row = 1; row <= s.height; ++row)
        for (int column = 1; column <= s.width; ++column) map.at(column, row) = code(column, row);
    return formatMapFile(static_cast<std::int16_t>(s.width), static_cast<std::int16_t>(s.height),
                         static_cast<std::int16_t>(s.code), map);
}

// Turns a code into a tile slot: (terrain - 1) * 7 + level, so 43 gives 3 * 7 + 3 = 24. A code
// whose level is past 6 lands outside 0..34; strayCode's 57 would give 35.
int slotOf(CellCode code) { return (code / 10 - 1) * 7 + code % 10; }

// ---- running the tool ----

struct ToolRun {
    // Stays -1 until run stores the shell's status.
    int status = -1;
    std::string out, err;
};

// A scratch folder whose "work" subfolder is the tool's current folder and
// holds the data files; the tool's output streams are kept beside it.
struct ToolFolder {
    Scratch scratch;
    // Declared after scratch so that scratch.dir already exists when this initialiser reads it.
    // Swapping the two members would read an unconstructed Scratch.
    fs::path work = scratch.dir / "work";

    // Each folder starts with the full set of data files, so a test removes or moves one only to
    // show what happens without it.
    ToolFolder() { writeData(work); }

    void write(const std::string& name, const std::string& bytes) const {
        // Truncates any earlier contents, so a test can overwrite the same name case after case.
        std::ofstream(work / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(work / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Names lie directly in work, without recursing. Tests compare the set before and after a
    // failing run to show that no file was added or removed.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(work)) names.insert(e.path().filename().string());
        return names;
    }
    // Runs the tool from work with stdout and stderr redirected into the scratch folder, one level
    // up. Because of that, files() never sees the captured output, and both streams are read back
    // after the run.
    ToolRun run(const std::string& args) const {
        ToolRun r;
        r.status = scenario::runShell("cd '" + work.string() + "' && " + scenario::timed(KV_TOOL) + " " + args +
                                      " > ../tool.out 2> ../tool.err");
        r.out = scratch.read("tool.out");
        r.err = scratch.read("tool.err");
        return r;
    }
};

// Splits on '\n' and drops the empty piece after a final newline, so "a\n" gives one line. The
// failure tests count these lines to require a message of exactly one line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- pictures ----

TEST(ToolRender, DrawsEveryHexWithTheDataFoldersTilesInThePalettesColours) {
    ToolFolder f;
    f.write("map1.dat", mapText(AllSizes[0]));
    // Only the map file is written; the palette and tiles are found in work, the map's own folder.
    ASSERT_EQ(f.run("render map1.dat -o view.png").status, 0);
    IndexedPicture p = readIndexedPng((f.work / "view.png").string());
    // Sixteen columns of 20 pixels give 320.
    ASSERT_EQ(p.width, 320);
    // Even columns start 10 lower and a tile is 21 rows tall, so the bottom edge is the last row
    // of an even column: 16 * 20 + 10 + 21 = 351.
    ASSERT_EQ(p.height, 351);
    // Each 6-bit component should come back widened by widenComponent, checked at both ends of the
    // table and between.
    for (int i : {0, 1, 63, 200, 255}) {
        EXPECT_EQ(p.palette[i * 3], widenComponent(static_cast<std::uint8_t>(red6(i)))) << i;
        EXPECT_EQ(p.palette[i * 3 + 1], widenComponent(static_cast<std::uint8_t>(green6(i)))) << i;
        EXPECT_EQ(p.palette[i * 3 + 2], widenComponent(static_cast<std::uint8_t>(blue6(i)))) << i;
    }
    struct Cell {
        int column, row;
    };
    // The cells chosen cover both column parities and the far corner.
    for (auto c : {Cell{1, 1}, Cell{2, 1}, Cell{9, 8}, Cell{16, 17}}) {
        int slot = slotOf(patternCode(c.column, c.row));
        // Column c starts at (c - 1) * 20, and even columns sit 10 lower, so cell (2, 1) starts at
        // (20, 10).
        int x0 = (c.column - 1) * 20, y0 = (c.row - 1) * 20 + (c.column % 2 == 0 ? 10 : 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(p.pixels[(y0 + y) * p.width + x0 + x], tilePixel(slot, x, y))
                    << "cell (" << c.column << ", " << c.row << ") pixel " << x << "," << y;
    }
}

TEST(ToolRender, ScaleEnlargesAndNumbersStandAboveTheTilesFromTheDataFolderGiven) {
    ToolFolder f;
    f.write("map1.dat", mapText(AllSizes[0]));
    // With the tiles moved out of work and the palette copied up, only the folder named by --data
    // holds every file, so the render can succeed only through that option.
    fs::rename(f.work / "kvashape.ary", f.scratch.dir / "kvashape.ary");
    fs::copy_file(f.work / "kvmashp1.dat", f.scratch.dir / "kvmashp1.dat");
    fs::remove(f.work / "gchars.ary");  // the numbers need no font file
    ASSERT_EQ(f.run("render map1.dat -o plain.png --data ..").status, 0);
    ASSERT_EQ(f.run("render map1.dat -o big.png --data .. --scale 3 --numbers").status, 0);
    IndexedPicture plain = readIndexedPng((f.work / "plain.png").string());
    IndexedPicture big = readIndexedPng((f.work / "big.png").string());
    // The unscaled picture is 16 * 20 = 320 wide, three times over.
    ASSERT_EQ(big.width, 3 * 16 * 20);
    // Numbered rows are 28 apart, a 7-row band above 21 rows of tile, and even columns are 14
    // lower, giving 3 * (17 * 28 + 14) = 1470.
    ASSERT_EQ(big.height, 3 * (17 * 28 + 14));
    // Reads the top-left pixel of the 3 x 3 block for (x, y) and checks that the block's opposite
    // corner matches it.
    auto at = [&](int x, int y) {  // a pixel of the numbered picture before enlarging
        EXPECT_EQ(big.pixels[(3 * y + 2) * big.width + 3 * x + 2], big.pixels[(3 * y) * big.width + 3 * x]);
        return big.pixels[(3 * y) * big.width + 3 * x];
    };
    // Each tile as the plain picture shows it, its rows 28 pixels apart and the
    // even columns 14 lower; above it a 7-row band that holds only colour 0
    // and one ink, the four 3 x 5 digits of its number there, all 272 apart.
    std::set<std::uint8_t> inks;
    // Holds each hex's band as an ink mask. With 272 hexes, 272 different masks means no two
    // numbers are drawn alike.
    std::set<std::vector<bool>> bands;
    for (int column = 1; column <= 16; ++column)
        for (int row = 1; row <= 17; ++row) {
            int px = (column - 1) * 20, py = (row - 1) * 20 + (column % 2 == 0 ? 10 : 0);
            // The tile starts 7 rows below its row's top: cell (2, 1) begins at x 20, y 14 + 7 =
            // 21.
            int x0 = px, y0 = (row - 1) * 28 + (column % 2 == 0 ? 14 : 0) + 7;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(at(x0 + x, y0 + y), plain.pixels[(py + y) * plain.width + px + x]) << column << "," << row;
            std::vector<bool> band;
            std::array<int, 4> digitInk{};
            // Walks the band's 7 rows, y0 - 7 up to y0 - 1, across the tile's 20 columns.
            for (int y = y0 - 7; y < y0; ++y)
                for (int x = x0; x < x0 + 20; ++x) {
                    std::uint8_t c = at(x, y);
                    band.push_back(c != 0);
                    if (c == 0) continue;
                    inks.insert(c);
                    // Digits stand 4 pixels apart from x0 + 2, each 3 wide with a 1-pixel gap. So
                    // x0 + 2..x0 + 4 is digit 0 and x0 + 14..x0 + 16 is digit 3. The assertion
                    // below keeps k within 0..3 before it indexes digitInk.
                    int k = (x - x0 - 2) / 4;
                    // Ink may fall only in rows y0 - 6 to y0 - 2, the digits' five rows, and never
                    // in a gap column; the band's top and bottom rows stay colour 0.
                    ASSERT_TRUE(y > y0 - 7 && y < y0 - 1 && x >= x0 + 2 && x < x0 + 17 && (x - x0 - 2) % 4 != 3)
                        << "ink outside the digits' places at " << x << "," << y;
                    ++digitInk[static_cast<std::size_t>(k)];
                }
            // Every one of the four digit places carries at least five inked pixels, so none is
            // left empty whatever the number.
            for (int n : digitInk) EXPECT_GE(n, 5) << column << "," << row;
            bands.insert(band);
        }
    // A single ink colour across all 272 bands.
    EXPECT_EQ(inks.size(), 1u);
    EXPECT_EQ(bands.size(), 272u);
}

TEST(ToolMinimap, DrawsFourPixelBlocksInTheMinimapColours) {
    ToolFolder f;
    f.write("map4.dat", mapText(AllSizes[3]));
    ASSERT_EQ(f.run("minimap map4.dat -o mini.png").status, 0);
    IndexedPicture p = readIndexedPng((f.work / "mini.png").string());
    // 32 columns of 4 pixels give 128.
    ASSERT_EQ(p.width, 128);
    // The last even column's bottom hex starts at 33 * 4 + 2 = 134, and a block is 4 tall, so the
    // height is 138.
    ASSERT_EQ(p.height, 138);
    struct Cell {
        int column, row;
    };
    for (auto c : {Cell{1, 1}, Cell{2, 1}, Cell{17, 20}, Cell{32, 34}}) {
        // Columns are 4 apart and even columns sit 2 lower, as in render at a fifth of the scale.
        int x = (c.column - 1) * 4, y = (c.row - 1) * 4 + (c.column % 2 == 0 ? 2 : 0);
        // A hex is painted with its slot's minimap colour, the palette index writeData stored.
        int expected = MinimapColourBase + slotOf(patternCode(c.column, c.row));
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) ASSERT_EQ(p.pixels[(y + dy) * p.width + x + dx], expected);
    }
}

// ---- Tiled ----

TEST(ToolTiled, ExportThenImportGivesBackTheSameFileOnEverySize) {
    // Every size with each extension, including ".TMX" in capitals, each in a fresh folder, must
    // come back byte for byte as the file that was exported.
    for (const auto& size : AllSizes)
        for (const char* ext : {".tmx", ".tmj", ".TMX"}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ext);
            ToolFolder f;
            std::string original = mapText(size);
            f.write("map5.dat", original);
            std::string tiled = std::string("tiled") + ext;
            ASSERT_EQ(f.run("export map5.dat -o " + tiled).status, 0);
            ASSERT_EQ(f.run("import " + tiled + " -o back.dat").status, 0);
            EXPECT_EQ(f.read("back.dat"), original);
        }
}

TEST(ToolTiled, TilesetBesideTheMapHoldsTerrainsDownAndLevelsAcross) {
    ToolFolder f;
    f.write("map1.dat", mapText(AllSizes[0]));
    fs::create_directory(f.work / "out");
    ASSERT_EQ(f.run("export map1.dat -o out/hills.tmx").status, 0);
    std::string tmx = f.read("out/hills.tmx");
    // A 7 x 5 sheet of 20 x 21 tiles gives 140 x 105. The image path is written relative to the
    // map, which sits in out/.
    EXPECT_NE(tmx.find("<image source=\"hills-tiles.png\" width=\"140\" height=\"105\" />"), std::string::npos);
    EXPECT_NE(tmx.find("<tileoffset x=\"0\" y=\"1\" />"), std::string::npos);
    IndexedPicture tiles = readIndexedPng((f.work / "out" / "hills-tiles.png").string());
    ASSERT_EQ(tiles.width, 140);
    ASSERT_EQ(tiles.height, 105);
    // Terrains go down the sheet and levels across, so slot (terrain - 1) * 7 + level starts at
    // (20 * level, 21 * (terrain - 1)). Every fourth row and third column of each tile is sampled.
    for (int terrain = 1; terrain <= 5; ++terrain)
        for (int level = 0; level <= 6; ++level) {
            int slot = (terrain - 1) * 7 + level;
            for (int y = 0; y < 21; y += 4)
                for (int x = 0; x < 20; x += 3)
                    ASSERT_EQ(tiles.pixels[(21 * (terrain - 1) + y) * 140 + 20 * level + x], tilePixel(slot, x, y));
        }
}

// Standard Base64 with '=' padding, three bytes to four characters. The bytes {1, 0, 0, 0} give
// "AQAAAA==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Each byte is promoted to int before the shift, so the top byte does not overflow.
        std::uint32_t v = bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
    }
    return out;
}

// The layer's tile numbers, and the same as Tiled's uncompressed Base64.
std::vector<std::uint32_t> gidsOf(const MapSize& s, CellCode (*code)(int, int) = patternCode) {
    // Row by row, column across. Each gid is the cell's slot + 1 because the kvashape tileset has
    // firstgid 1; gid 0 is the empty cell that the failure test puts in.
    std::vector<std::uint32_t> gids;
    for (int row = 1; row <= s.height; ++row)
        for (int column = 1; column <= s.width; ++column) gids.push_back(static_cast<std::uint32_t>(slotOf(code(column, row)) + 1));
    return gids;
}

// Each gid becomes four bytes, low byte first, then one Base64 string: the uncompressed base64
// layer.
std::string gidsBase64(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> bytes;
    for (auto g : gids)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(g >> (8 * k)));
    return base64(bytes);
}

// The same four bytes per gid, unencoded, to be compressed before Base64.
std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> bytes;
    for (auto g : gids)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(g >> (8 * k)));
    return bytes;
}

// The bytes compressed as Tiled compresses layers: "zlib", "gzip" or "zstd".
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& raw, const std::string& how) {
    // The buffer is sized once at raw.size() + 1024 and cut down afterwards to what the compressor
    // wrote.
    std::vector<std::uint8_t> out(raw.size() + 1024);
    if (how == "zstd") {
        // zstd level 3, written into the buffer in one call; the result's size becomes the
        // vector's size.
        out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
        return out;
    }
    z_stream z{};
    // In zlib, window bits of 31, that is 15 + 16, wrap the stream in a gzip header and trailer;
    // 15 gives the zlib wrapper.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, how == "gzip" ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // A single deflate call with Z_FINISH; the stream is complete only if the buffer held all of
    // its output.
    deflate(&z, Z_FINISH);
    // Keeps only the bytes written: the buffer's size less what stayed free.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Tiled's CSV layout is a leading newline, then width values per line, every line but the last
// ending in a comma. For width 2 and gids {1, 2, 3, 4} it gives "\n1,2,\n3,4\n".
std::string gidsCsv(const std::vector<std::uint32_t>& gids, int width) {
    std::string out = "\n";
    for (std::size_t k = 0; k < gids.size(); ++k)
        out += std::to_string(gids[k]) + (k + 1 == gids.size() ? "\n" : (k + 1) % width == 0 ? ",\n" : ",");
    return out;
}

// A map file as Tiled 1.8 saves it, around the given <data> element (or the
// given "data" members for JSON) and with the given map attributes.
std::string tiledTmx(const std::string& mapAttributes, const std::string& dataElement,
                     const std::string& tilesets = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"hexagonal\" renderorder=\"right-down\" " +
           mapAttributes +
           " tilewidth=\"20\" tileheight=\"20\" infinite=\"0\" hexsidelength=\"20\" staggeraxis=\"x\" "
           "staggerindex=\"odd\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
           " <tileset firstgid=\"1\" name=\"kvashape\" tilewidth=\"20\" tileheight=\"21\" tilecount=\"35\" "
           "columns=\"7\">\n  <tileoffset x=\"0\" y=\"1\"/>\n"
           "  <image source=\"t-tiles.png\" width=\"140\" height=\"105\"/>\n </tileset>\n" +
           tilesets + " <layer id=\"1\" name=\"Tile Layer 1\" " + mapAttributes + ">\n  " + dataElement +
           "\n </layer>\n <objectgroup id=\"2\" name=\"notes\"/>\n</map>\n";
}

std::string sizeAttributes(const MapSize& s) {
    return "width=\"" + std::to_string(s.width) + "\" height=\"" + std::to_string(s.height) + "\"";
}

std::string tiledTmj(const MapSize& s, const std::string& dataMembers) {
    return "{ \"compressionlevel\":-1, \"height\":" + std::to_string(s.height) +
           ", \"hexsidelength\":20, \"infinite\":false,\n \"layers\":[{" + dataMembers + ", \"height\":" +
           std::to_string(s.height) + ", \"id\":1, \"name\":\"Tile Layer 1\", \"opacity\":1, \"type\":\"tilelayer\", "
           "\"visible\":true, \"width\":" + std::to_string(s.width) +
           ", \"x\":0, \"y\":0}],\n \"nextlayerid\":2, \"nextobjectid\":1, \"orientation\":\"hexagonal\", "
           "\"renderorder\":\"right-down\", \"staggeraxis\":\"x\", \"staggerindex\":\"odd\", \"tiledversion\":\"1.8.2\", "
           "\"tileheight\":20, \"tilesets\":[{\"columns\":7, \"firstgid\":1, \"image\":\"t-tiles.png\", "
           "\"imageheight\":105, \"imagewidth\":140, \"margin\":0, \"name\":\"kvashape\", \"spacing\":0, "
           "\"tilecount\":35, \"tileheight\":21, \"tileoffset\":{\"x\":0, \"y\":1}, \"tilewidth\":20}],\n"
           " \"tilewidth\":20, \"type\":\"map\", \"version\":\"1.8\", \"width\":" + std::to_string(s.width) + "}\n";
}

TEST(ToolTiled, ReadsEveryLayerFormatTiledSaves) {
    // The 32 x 17 size is used, so the layer is wider than the 16-column size that most tests use.
    const MapSize& s = AllSizes[1];
    auto gids = gidsOf(s);
    std::string array, tiles;
    // From the same gids this builds a JSON array and a run of XML <tile> elements.
    for (std::size_t k = 0; k < gids.size(); ++k) {
        array += (k ? ", " : "") + std::to_string(gids[k]);
        tiles += "<tile gid=\"" + std::to_string(gids[k]) + "\"/>";
    }
    struct Variant {
        std::string name, text;
    };
    std::vector<Variant> variants = {
        {"csv.tmx", tiledTmx(sizeAttributes(s), "<data encoding=\"csv\">" + gidsCsv(gids, s.width) + "</data>")},
        {"xml.tmx", tiledTmx(sizeAttributes(s), "<data>" + tiles + "</data>")},
        {"base64.tmx", tiledTmx(sizeAttributes(s), "<data encoding=\"base64\">\n   " + gidsBase64(gids) + "\n  </data>")},
        {"array.tmj", tiledTmj(s, "\"data\":[" + array + "]")},
        {"base64.tmj", tiledTmj(s, "\"compression\":\"\", \"data\":\"" + gidsBase64(gids) + "\", \"encoding\":\"base64\"")},
    };
    // The same gid bytes are compressed each of the three ways, and each result goes both into an
    // XML map and into a JSON map.
    for (std::string how : {"zlib", "gzip", "zstd"}) {
        std::string data = base64(compressed(gidBytes(gids), how));
        variants.push_back({how + ".tmx", tiledTmx(sizeAttributes(s), "<data encoding=\"base64\" compression=\"" + how +
                                                                          "\">\n   " + data + "\n  </data>")});
        variants.push_back({how + ".tmj", tiledTmj(s, "\"compression\":\"" + how + "\", \"data\":\"" + data +
                                                          "\", \"encoding\":\"base64\"")});
    }
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        ToolFolder f;
        f.write(v.name, v.text);
        ToolRun r = f.run("import " + v.name + " -o map2.dat");
        ASSERT_EQ(r.status, 0) << r.err;
        // Whatever the layer format, the import must give the very file mapText formats.
        EXPECT_EQ(f.read("map2.dat"), mapText(s));
    }
}

// The map with its tileset in a file of its own (Tiled's "source").
std::string externalTmx(const MapSize& s, const std::string& source) {
    // The CSV map with the inline tileset, which the next line cuts out.
    std::string text = tiledTmx(sizeAttributes(s), "<data encoding=\"csv\">" + gidsCsv(gidsOf(s), s.width) + "</data>");
    auto from = text.find(" <tileset "), to = text.find("</tileset>\n") + 11;
    return text.replace(from, to - from, " <tileset firstgid=\"1\" source=\"" + source + "\"/>\n");
}

const char* KvashapeTsx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"kvashape\" tilewidth=\"20\" "
    "tileheight=\"21\" tilecount=\"35\" columns=\"7\">\n <image source=\"t.png\" width=\"140\" height=\"105\"/>\n"
    "</tileset>\n";

TEST(ToolTiled, ExternalTilesetsAreReadOnlyFromTheMapsFolder) {
    const MapSize& s = AllSizes[0];
    ToolFolder f;
    fs::create_directories(f.work / "maps" / "sets");
    f.write("maps/sets/kvashape.tsx", KvashapeTsx);
    // A JSON tileset holding only name, tile count and type is enough for the import.
    f.write("maps/sets/kvashape.tsj", "{\"name\":\"kvashape\", \"tilecount\":35, \"type\":\"tileset\"}");
    f.write("outside.tsx", KvashapeTsx);
    // A link inside maps/sets that points out of the maps folder.
    fs::create_symlink(f.work / "outside.tsx", f.work / "maps" / "sets" / "link.tsx");
    // Paths resolve against maps, the folder of in.tmx, not the tool's current folder. A path that
    // leaves sets through .. and comes back is still taken.
    for (const char* source : {"sets/kvashape.tsx", "sets/kvashape.tsj", "./sets/../sets/kvashape.tsx"}) {
        SCOPED_TRACE(source);
        f.write("maps/in.tmx", externalTmx(s, source));
        ToolRun r = f.run("import maps/in.tmx -o back.dat");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f.read("back.dat"), mapText(s));
    }
    struct Refusal {
        std::string source, message;
    };
    // A relative path out of the folder, an absolute path, a link out, a file that is not there
    // and a folder are all refused.
    const Refusal refusals[] = {
        {"../outside.tsx", "tileset \"../outside.tsx\" lies outside the map's folder"},
        {(f.work / "outside.tsx").string(), "tileset \"" + (f.work / "outside.tsx").string() + "\" lies outside"},
        {"sets/link.tsx", "tileset \"sets/link.tsx\" lies outside the map's folder"},
        {"sets/none.tsx", "tileset \"sets/none.tsx\": File not found"},
        {"sets", "tileset \"sets\" is not a .tsx, .tsj or .json file"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.source);
        f.write("maps/in.tmx", externalTmx(s, c.source));
        // Removing the output first means its absence below shows this case wrote nothing.
        fs::remove(f.work / "back.dat");
        ToolRun r = f.run("import maps/in.tmx -o back.dat");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("kvtool import: maps/in.tmx: " + c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(f.work / "back.dat"));
    }
}

// ---- names and the maps folder ----

TEST(ToolNames, ExportCarriesTheDescriptionAndImportIntoAFolderAddsItsRecord) {
    ToolFolder f;
    // Records in manames.dat follow map numbers, so map2.dat's description is record 2, "OLD
    // FORD"; export reads it from the index beside the map.
    f.write("manames.dat", fitDescription("") + fitDescription("OLD FORD"));
    f.write("map2.dat", mapText(AllSizes[2]));
    fs::create_directories(f.work / "maps");
    // The target folder holds a single record and map1.dat.
    f.write("maps/manames.dat", fitDescription("FIRST"));
    f.write("maps/map1.dat", mapText(AllSizes[0]));
    for (const char* ext : {".tmx", ".tmj"}) {
        SCOPED_TRACE(ext);
        ASSERT_EQ(f.run(std::string("export map2.dat -o ford") + ext).status, 0);
        EXPECT_NE(f.read(std::string("ford") + ext).find("OLD FORD"), std::string::npos);
    }
    // The map arrives as map 2, and its description is appended as the folder's second record.
    ToolRun r = f.run("import ford.tmx --into maps");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "map 2: map2.dat \"OLD FORD\"\n");
    EXPECT_EQ(f.read("maps/map2.dat"), mapText(AllSizes[2]));
    EXPECT_EQ(f.read("maps/manames.dat"), fitDescription("FIRST") + fitDescription("OLD FORD"));

    // A number of its own: blanks fill the records between; an existing map
    // is replaced only with --force.
    ASSERT_EQ(f.run("import ford.tmj --into maps --number 5").status, 0);
    EXPECT_EQ(f.read("maps/manames.dat"), fitDescription("FIRST") + fitDescription("OLD FORD") + fitDescription("") + fitDescription("") + fitDescription("OLD FORD"));
    f.write("other.tmx", tiledTmx(sizeAttributes(AllSizes[0]), "<data encoding=\"csv\">" +
                                                                  gidsCsv(gidsOf(AllSizes[0]), 16) + "</data>"));
    ToolRun refused = f.run("import other.tmx --into maps --number 1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("map 1 (map1.dat) exists and is kept"), std::string::npos) << refused.err;
    // The refusal must not point the user at --force.
    EXPECT_EQ(refused.err.find("--force"), std::string::npos) << "no advice that replaces a map: " << refused.err;
    EXPECT_EQ(f.read("maps/map1.dat"), mapText(AllSizes[0]));
    // other.tmx carries no description property, so the forced import leaves record 1 blank.
    ASSERT_EQ(f.run("import other.tmx --into maps --number 1 --force").status, 0);
    EXPECT_EQ(f.read("maps/manames.dat").substr(0, 24), fitDescription(""));

    // rename: the editor's capitals; words it cannot show are refused.
    ASSERT_EQ(f.run("rename maps 1 \"River, at dawn!\"").status, 0);
    EXPECT_EQ(f.read("maps/manames.dat").substr(0, 24), fitDescription("RIVER, AT DAWN!"));
    struct Refusal {
        std::string args, message;
    };
    // The index has five records after the import with --number 5, so 9 is past it.
    const Refusal refusals[] = {
        {"rename maps 9 HILLS", "kvtool rename: maps: there is no map 9 (the index has 5 records)"},
        {"rename maps 1 \"a description of thirty chars\"", "is 29 characters long; the editor keeps 24"},
        {"rename maps 1 \"50% done\"", "holds '%', which the editor cannot show"},
        {"import ford.tmx -o x.dat --into maps", "excludes"},
        {"import ford.tmx --number 3", "requires --into"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.args);
        ToolRun bad = f.run(c.args);
        EXPECT_NE(bad.status, 0);
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
    }
    // None of the refused renames touched record 1.
    EXPECT_EQ(f.read("maps/manames.dat").substr(0, 24), fitDescription("RIVER, AT DAWN!"));
}

TEST(ToolNames, DataFilesAreFoundBesideTheMapOrNamed) {
    ToolFolder f;
    fs::create_directories(f.work / "elsewhere");
    // The map's folder lacks the palette, and no --data is given.
    f.write("elsewhere/map1.dat", mapText(AllSizes[0]));
    // the map's own folder holds no data files, and kvtool is not installed
    ToolRun r = f.run("render elsewhere/map1.dat -o out.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("elsewhere/kvmashp1.dat is missing and no installed data was found; give --data FOLDER"),
              std::string::npos)
        << r.err;
    // gchars.ary is left out, and the --numbers render below still succeeds.
    for (const char* name : {"kvmashp1.dat", "kvashape.ary", "mmclrs.clr"})
        fs::copy_file(f.work / name, f.work / "elsewhere" / name);
    EXPECT_EQ(f.run("render elsewhere/map1.dat -o out.png").status, 0);
    EXPECT_EQ(f.run("minimap elsewhere/map1.dat -o mini.png").status, 0);
    EXPECT_EQ(f.run("export elsewhere/map1.dat -o out.tmx").status, 0);
    EXPECT_EQ(f.run("render elsewhere/map1.dat -o numbered.png --numbers").status, 0) << "no font file needed";

    ToolFolder empty;
    fs::create_directories(empty.work / "none");
    // A folder with no maps is no failure: status 0 with one line saying so.
    ToolRun list = empty.run("list none");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "no maps in none\n");
}

// ---- bad input: one line, status 1, nothing written ----

CellCode strayCode(int column, int row) { return column == 5 && row == 1 ? 57 : patternCode(column, row); }

TEST(ToolFailures, EachBadInputSaysWhatInOneLineAndWritesNothing) {
    const MapSize& small = AllSizes[0];
    std::string map = mapText(small);
    auto gids = gidsOf(small);
    // Puts gid into one cell and adds a second tileset, "trees", from firstgid 36 with four tiles,
    // so gids 36 to 39 are its own. 36 + 3 is its fourth tile.
    auto withGid = [&](int column, int row, std::uint32_t gid) {
        auto g = gids;
        g[(row - 1) * small.width + column - 1] = gid;
        return tiledTmx(sizeAttributes(small), "<data encoding=\"csv\">" + gidsCsv(g, small.width) + "</data>",
                        " <tileset firstgid=\"36\" name=\"trees\" tilewidth=\"20\" tileheight=\"20\" tilecount=\"4\" "
                        "columns=\"2\"><image source=\"trees.png\" width=\"40\" height=\"40\"/></tileset>\n");
    };
    // The same kind of map with whatever attributes and gids a case needs, without the second
    // tileset.
    auto csvTmx = [&](const std::string& attributes, const std::vector<std::uint32_t>& g, int width) {
        return tiledTmx(attributes, "<data encoding=\"csv\">" + gidsCsv(g, width) + "</data>");
    };
    struct Case {
        const char* name;
        std::string file, bytes, args, message;
    };
    // The map-file cases lean on the file's head being 33 bytes and each cell 6 bytes. "Tile past
    // our 35" puts gid 36 at index 20, which is row 2, column 5, with no tileset beyond kvashape.
    // Less firstgid 1, that is tile 35. "firstgid=\"1\" " is 13 characters.
    const Case cases[] = {
        {"missing map file", "", "", "render map9.dat -o out.png", "kvtool render: map9.dat: File not found"},
        {"short map file", "map1.dat", map.substr(0, 33 + 6 * 100), "render map1.dat -o out.png",
         "kvtool render: map1.dat: map file is damaged: the file ends after 100 of its 272 cells"},
        {"map of no size of ours", "map1.dat", " 16  20  1 \r\n" + map.substr(33), "export map1.dat -o out.tmx",
         "map file is damaged: its first line says 16 x 20, size code 1, which is not 16 x 17 (1)"},
        {"cell that is not a number", "map1.dat", map.substr(0, 33) + " 1x \r\n" + map.substr(39),
         "minimap map1.dat -o out.png", "map file is damaged: cell (1, 1) is not a number"},
        {"cell without a tile", "map1.dat", mapText(small, strayCode), "export map1.dat -o out.tmx",
         "kvtool export: map1.dat: cell (5, 1) holds 57, which is no terrain and level: Tiled has no tile for it"},
        {"missing data file", "map1.dat", map, "render map1.dat -o out.png --data ..",
         "kvtool render: File not found: ../kvmashp1.dat"},
        {"picture not named .png", "map1.dat", map, "render map1.dat -o out.bmp", "out.bmp: the picture's name must end in .png"},
        {"missing Tiled map", "", "", "import gone.tmx -o out.dat", "kvtool import: gone.tmx: File not found"},
        {"not a Tiled name", "map1.dat", map, "export map1.dat -o out.xml", "out.xml: the Tiled map's name must end in .tmx or .tmj"},
        {"foreign tile id", "in.tmx", withGid(3, 2, 36 + 3), "import in.tmx -o out.dat",
         "kvtool import: in.tmx: cell (3, 2) holds a tile of tileset \"trees\", not of \"kvashape\""},
        {"tile past our 35", "in.tmx", csvTmx(sizeAttributes(small), [&] { auto g = gids; g[20] = 36; return g; }(), 16),
         "import in.tmx -o out.dat", "in.tmx: cell (5, 2) holds tile 35, which is not one of the 35 terrain tiles"},
        {"flipped tile", "in.tmx", withGid(16, 17, 0x80000000u | 3), "import in.tmx -o out.dat",
         "in.tmx: cell (16, 17) holds a flipped or rotated tile"},
        {"empty cell", "in.tmx", withGid(1, 1, 0), "import in.tmx -o out.dat", "in.tmx: cell (1, 1) is empty"},
        {"map of no size of ours", "in.tmx", csvTmx("width=\"20\" height=\"20\"", std::vector<std::uint32_t>(400, 1), 20),
         "import in.tmx -o out.dat",
         "in.tmx: the map is 20 x 20 hexes; ours are 16 x 17, 32 x 17, 16 x 34 or 32 x 34"},
        {"damaged zlib layer", "in.tmx",
         tiledTmx(sizeAttributes(small), "<data encoding=\"base64\" compression=\"zlib\">eJxjYGBgAAAABAAA</data>"),
         "import in.tmx -o out.dat", "in.tmx: layer data is not sound zlib data"},
        {"layer that inflates past the map", "in.tmx",
         tiledTmx(sizeAttributes(small), "<data encoding=\"base64\" compression=\"gzip\">" +
                                             base64(compressed(std::vector<std::uint8_t>(1 << 20, 1), "gzip")) + "</data>"),
         "import in.tmx -o out.dat", "in.tmx: layer \"Tile Layer 1\" holds more than 272 tiles, not 272"},
        {"tileset without firstgid", "in.tmx",
         [&] { auto t = csvTmx(sizeAttributes(small), gids, 16); return t.replace(t.find("firstgid=\"1\" "), 13, ""); }(),
         "import in.tmx -o out.dat", "in.tmx: tileset \"kvashape\" has no firstgid (line 3)"},
        {"tileset with firstgid 0", "in.tmx",
         [&] { auto t = csvTmx(sizeAttributes(small), gids, 16); return t.replace(t.find("firstgid=\"1\""), 12, "firstgid=\"0\""); }(),
         "import in.tmx -o out.dat", "in.tmx: tileset \"kvashape\" firstgid \"0\" is not a tile number from 1 (line 3)"},
        {"JSON tileset without firstgid", "in.tmj",
         [&] { auto t = tiledTmj(small, "\"data\":[1]"); return t.replace(t.find("\"firstgid\":1, "), 14, ""); }(),
         "import in.tmj -o out.dat", "in.tmj: tileset \"kvashape\" has no firstgid (line 3)"},
        {"JSON tileset with firstgid \"1\"", "in.tmj",
         [&] { auto t = tiledTmj(small, "\"data\":[1]"); return t.replace(t.find("\"firstgid\":1"), 12, "\"firstgid\":\"1\""); }(),
         "import in.tmj -o out.dat", "in.tmj: tileset \"kvashape\" firstgid \"1\" is not a tile number from 1 (line 3)"},
        {"too few tiles", "in.tmj", tiledTmj(small, "\"data\":[1, 2, 3]"), "import in.tmj -o out.dat",
         "in.tmj: layer \"Tile Layer 1\" holds 3 tiles, not 272"},
        {"broken XML", "in.tmx", "<map width=\"16\"><layer></map>", "import in.tmx -o out.dat",
         "in.tmx: not readable XML: </map> closes <layer> (line 1)"},
        {"broken JSON", "in.tmj", "{\"width\":16,\n\"height\":}", "import in.tmj -o out.dat",
         "in.tmj: not readable JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a "
         "literal (line 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder f;
        // An empty name writes no file, for the cases about a missing input.
        if (!c.file.empty()) f.write(c.file, c.bytes);
        // With the palette gone from work as well, the failure can come only from the folder named
        // by --data.
        if (c.args.find("--data ..") != std::string::npos) fs::remove(f.work / "kvmashp1.dat");
        // Taken after the input is written, so only files added by the run would show.
        auto before = f.files();
        ToolRun r = f.run(c.args);
        EXPECT_EQ(r.status, 1);
        auto lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // Every message begins with "kvtool ".
        EXPECT_EQ(lines[0].rfind("kvtool ", 0), 0u) << lines[0];
        EXPECT_EQ(f.files(), before);
        // A failure prints nothing on stdout.
        EXPECT_EQ(r.out, "");
    }
}

// A NUL in a Tiled file's text (&#0; in XML, \u0000 in JSON) would cut a
// description, a name or a tileset's path short without a word: it is
// refused, naming the value and where it stands, and nothing is written.
TEST(ToolFailures, ANulInATiledFilesTextIsRefusedNamingWhereItStands) {
    const MapSize& small = AllSizes[0];
    // The valid layer all cases share; only the text under test carries the NUL.
    const std::string layer = "<data encoding=\"csv\">" + gidsCsv(gidsOf(small), small.width) + "</data>";
    std::string array;
    for (auto g : gidsOf(small)) array += (array.empty() ? "" : ",") + std::to_string(g);
    auto tmx = [&](const std::string& extra) { return tiledTmx(sizeAttributes(small), layer, extra); };
    auto withProperty = [&](const std::string& property) {
        return tmx(" <properties>\n  " + property + "\n </properties>\n");
    };
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string tmj = tiledTmj(small, "\"data\":[" + array + "]");
    struct Case {
        const char* name;
        std::string file, text, message;
    };
    const Case cases[] = {
        {"description that is only a NUL", "in.tmx", withProperty("<property name=\"description\" value=\"&#0;\"/>"),
         "the map property \"description\" holds a NUL character (&#0;) at character 1 (line 8)"},
        {"NUL within the description", "in.tmx", withProperty("<property name=\"description\" value=\"HILL&#x00;S\"/>"),
         "the map property \"description\" holds a NUL character (&#x00;) at character 5 (line 8)"},
        {"description as text, a number that wraps round to 0", "in.tmx",
         withProperty("<property name=\"description\">OLD\nFORD&#4294967296;</property>"),
         "the map property \"description\" holds a NUL character (&#4294967296;) at character 9 (line 9)"},
        {"JSON description", "in.tmj",
         replaced(tmj, "\"nextlayerid\"",
                  "\"properties\":[{\"name\":\"description\", \"type\":\"string\", \"value\":\"HILL\\u0000S\"}], "
                  "\"nextlayerid\""),
         "the map property \"description\" holds a NUL character (\\u0000) at character 5 (line 3)"},
        {"layer name", "in.tmx", replaced(tmx(""), "Tile Layer 1", "Tile&#0; Layer 1"),
         "<layer> attribute \"name\" holds a NUL character (&#0;) at character 5 (line 7)"},
        {"tileset path", "in.tmx", externalTmx(small, "sets/kvashape.tsx&#0;.png"),
         "<tileset> attribute \"source\" holds a NUL character (&#0;) at character 18 (line 3)"},
        {"JSON tileset path", "in.tmj",
         replaced(tmj, "\"firstgid\":1, ", "\"firstgid\":1, \"source\":\"sets/kvashape.tsx\\u0000.json\", "),
         "\"source\" holds a NUL character (\\u0000) at character 18 (line 3)"},
        {"NUL byte", "in.tmx", replaced(tmx(""), "Tile Layer 1", std::string("Tile\0", 5)),
         "not readable XML: a NUL byte (line 7)"},
    };
    // Each case has a real tileset and a maps folder holding record 1 and map1.dat. A successful
    // import would add record 2 and maps/map2.dat, and the checks below show neither appeared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder f;
        fs::create_directories(f.work / "sets");
        f.write("sets/kvashape.tsx", KvashapeTsx);
        fs::create_directories(f.work / "maps");
        f.write("maps/manames.dat", fitDescription("FIRST"));
        f.write("maps/map1.dat", mapText(small));
        f.write(c.file, c.text);
        auto before = f.files();
        ToolRun r = f.run("import " + c.file + " --into maps");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kvtool import: " + c.file + ": " + c.message + "\n");
        EXPECT_EQ(f.files(), before);
        EXPECT_EQ(f.read("maps/manames.dat"), fitDescription("FIRST"));
        EXPECT_FALSE(fs::exists(f.work / "maps" / "map2.dat"));
    }

    // In a comment or CDATA section &#0; is only text.
    ToolFolder f;
    // A comment and a CDATA section, each holding &#0;, inside an unrelated property.
    f.write("in.tmx", withProperty("<!-- &#0; --><property name=\"note\"><![CDATA[&#0;]]></property>"));
    // Imports to a file, with no maps folder involved.
    ToolRun r = f.run("import in.tmx -o map1.dat");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.read("map1.dat"), mapText(small));
}

TEST(ToolFailures, CommandLineMistakesStopBeforeAnythingIsRead) {
    ToolFolder f;
    f.write("map1.dat", mapText(AllSizes[0]));
    f.write("in.tmx", tiledTmx(sizeAttributes(AllSizes[0]), "<data encoding=\"csv\">" +
                                                             gidsCsv(gidsOf(AllSizes[0]), 16) + "</data>"));
    // Taken once; every case below must leave the folder as it was.
    auto before = f.files();
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"render map1.dat", "--output is required"},
        {"render map1.dat -o a.png --scale 0", "--scale"},
        {"render map1.dat -o a.png --scale 9", "--scale"},
        {"export map1.dat -o a.tmx --data nowhere", "Directory does not exist: nowhere"},
        {"import in.tmx --into map1.dat", "Directory is actually a file: map1.dat"},
        {"import", "TILED is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = f.run(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // After all the cases, the folder still holds the same names.
    EXPECT_EQ(f.files(), before);
}

TEST(ToolHelp, EveryMapCommandExplainsItself) {
    ToolFolder f;
    // Each command prints help that names itself and --help, with status 0.
    for (const char* command : {"render", "minimap", "export", "import", "list", "check"}) {
        SCOPED_TRACE(command);
        ToolRun r = f.run(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(command), std::string::npos);
        EXPECT_NE(r.out.find("--help"), std::string::npos);
    }
}

// ---- folders ----

std::string record(const std::string& text) { return fitDescription(text); }

// map1 sound, map2 damaged, record 3 without its file, record 4 never written,
// map7 without a record, MAP1.DAT hidden behind map1.dat.
void writeMixedFolder(const ToolFolder& f, const std::string& indexTail = "") {
    // Three records, 24 zero bytes as record 4, then indexTail. With "extra" the index is 4 * 24 +
    // 5 = 101 bytes.
    f.write("manames.dat", record("RIVER CROSSING") + record("Hills") + record("LOST") + std::string(24, '\0') + indexTail);
    f.write("map1.dat", mapText(AllSizes[0]));
    f.write("MAP1.DAT", mapText(AllSizes[1]));
    // The head and 77 cells, so the file ends after 77 of 272.
    f.write("map2.dat", mapText(AllSizes[0]).substr(0, 33 + 6 * 77));
    f.write("map7.dat", mapText(AllSizes[3]));
    // This name is not one the editor uses, so neither list nor check mentions it.
    f.write("map07.dat", "not one of the editor's names");
}

TEST(ToolFolder, ListShowsEveryRecordThenTheFilesWithoutOne) {
    ToolFolder f;
    writeMixedFolder(f);
    ToolRun r = f.run("list");
    ASSERT_EQ(r.status, 0) << r.err;
    // Records come first in number order, whatever their files' state, then files without a
    // record. Neither MAP1.DAT nor map07.dat is shown.
    EXPECT_EQ(linesOf(r.out), (std::vector<std::string>{
                                  "    1  \"RIVER CROSSING\"            map1.dat      16 x 17",
                                  "    2  \"Hills\"                     map2.dat      damaged",
                                  "    3  \"LOST\"                      map3.dat      missing",
                                  "    4  \"\"                          map4.dat      missing",
                                  "    7  (no record)                 map7.dat      32 x 34",
                              }));
    // Listing by path from another folder prints the very same lines.
    ToolRun elsewhere = ToolFolder().run("list '" + f.work.string() + "'");
    EXPECT_EQ(elsewhere.out, r.out);
}

TEST(ToolFolder, CheckReportsEachFaultAndFailsUntilTheFolderIsSound) {
    ToolFolder f;
    writeMixedFolder(f, "extra");
    ToolRun r = f.run("check");
    EXPECT_EQ(r.status, 1);
    auto lines = linesOf(r.out);
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
    };
    EXPECT_TRUE(has("manames.dat: 101 bytes, not a whole number of 24-byte records")) << r.out;
    EXPECT_TRUE(has("manames.dat: record 3 \"LOST\" has no map file map3.dat")) << r.out;
    EXPECT_TRUE(has("MAP1.DAT: the editor opens map1.dat for map 1 and never this file")) << r.out;
    EXPECT_TRUE(has("map1.dat: ok, 16 x 17")) << r.out;
    EXPECT_TRUE(has("map2.dat: damaged: the file ends after 77 of its 272 cells")) << r.out;
    EXPECT_TRUE(has("map7.dat: no record in manames.dat (it has 4), so the editor cannot open it")) << r.out;
    EXPECT_TRUE(has("manames.dat: record 4 is blank and has no map file; the editor lists it as a row that loads nothing"))
        << r.out;
    // The ok line is no problem, so the six faults above make the count: the index length, the
    // missing map3, MAP1.DAT, the damaged map2, map7 without a record and blank record 4.
    EXPECT_EQ(lines.back(), "6 problems");

    ToolFolder sound;
    sound.write("manames.dat", record("ONE") + record("TWO"));
    sound.write("map1.dat", mapText(AllSizes[0]));
    sound.write("map2.dat", mapText(AllSizes[3]));
    ToolRun ok = sound.run("check");
    EXPECT_EQ(ok.status, 0);
    // A sound folder prints one ok line per map, then "no problems", with status 0.
    EXPECT_EQ(linesOf(ok.out), (std::vector<std::string>{"map1.dat: ok, 16 x 17", "map2.dat: ok, 32 x 34", "no problems"}));
}

// The folder is listed without following links: a link stands for the map of
// its own name, read as the editor would open it, and a folder is no map
// whatever its name.
TEST(ToolFolder, LinksAreReadByTheirNamesAndFoldersAreNoMaps) {
    ToolFolder f;
    f.write("manames.dat", record("LINKED") + record("FOLDER") + record("TO A FOLDER"));
    fs::create_directories(f.work / "elsewhere" / "inside");
    f.write("elsewhere/map.dat", mapText(AllSizes[1]));
    // The link's relative target resolves from work, where the link sits, so map1.dat opens
    // elsewhere/map.dat, a 32 x 17 map.
    fs::create_symlink("elsewhere/map.dat", f.work / "map1.dat");
    // A real folder under a map's name counts as no map at all: "missing".
    fs::create_directory(f.work / "map2.dat");
    // A link to a folder, read by its name, cannot be read as a map.
    fs::create_symlink("elsewhere/inside", f.work / "map3.dat");
    ToolRun list = f.run("list");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(linesOf(list.out), (std::vector<std::string>{
                                     "    1  \"LINKED\"                    map1.dat      32 x 17",
                                     "    2  \"FOLDER\"                    map2.dat      missing",
                                     "    3  \"TO A FOLDER\"               map3.dat      cannot be read",
                                 }));
    ToolRun check = f.run("check");
    EXPECT_EQ(check.status, 1);
    // Record 2 has no map file and map3.dat cannot be read, which makes 2 problems. Record 3 is
    // not also reported as missing, and map1.dat, reached through the link, passes.
    EXPECT_EQ(linesOf(check.out), (std::vector<std::string>{
                                      "manames.dat: record 2 \"FOLDER\" has no map file map2.dat",
                                      "map1.dat: ok, 32 x 17",
                                      "map3.dat: cannot be read",
                                      "2 problems",
                                  }));
}

TEST(ToolFolder, CheckFindsCellsWithoutATileAndMapsWithNoIndex) {
    ToolFolder f;
    // No manames.dat at all, and a map in which one cell holds the stray code 57.
    f.write("map1.dat", mapText(AllSizes[0], strayCode));
    ToolRun r = f.run("check");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(linesOf(r.out), (std::vector<std::string>{
                                  "manames.dat: missing, so the editor lists no maps",
                                  "map1.dat: cell (5, 1) holds 57, which is no terrain and level",
                                  "map1.dat: no record in manames.dat (it has 0), so the editor cannot open it",
                                  "3 problems",
                              }));
    // Checking a folder that does not exist fails with status 1.
    EXPECT_EQ(f.run("check nowhere").status, 1);
}

}  // namespace

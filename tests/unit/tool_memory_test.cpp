// kvtool's map commands on the memory folder, as the fuzz targets run them:
// Tiled maps and their tilesets read through the file services, a map added
// to a maps folder the editor's way, then listed and checked.
#include <gtest/gtest.h>

#include <string>

#include "model/map_model.h"
#include "platform/host/file_system.h"
#include "storage/map_file.h"
#include "storage/map_index.h"
#include "tools/maps/files_together.h"
#include "tools/maps/folder_writes.h"
#include "tools/maps/map_folder.h"
#include "tools/maps/tiled_import.h"
#include "tools/maps/tiled_map.h"

namespace {

// SetUp switches file services to an emptied memory folder. TearDown switches back to disk for the
// tests that follow.
class ToolOnMemory : public testing::Test {
  protected:
    void SetUp() override {
        useMemoryFiles();
        clearMemoryFiles();
    }
    void TearDown() override { useDiskFiles(); }
};

// A 16 × 17 map of size code 1 with cells in row order. Each code has a tens digit from 1 to 5 and
// a units digit from 0 to 6.
MapImage smallMap() {
    MapImage map{16, 17, 1, {}};
    for (int row = 1; row <= 17; ++row)
        for (int column = 1; column <= 16; ++column)
            map.cells.push_back(static_cast<CellCode>((1 + (column * 3 + row * 5) % 5) * 10 + (column + row * 2) % 7));
    return map;
}

// Writes the whole file and fails the test, naming the path, when that does not succeed.
void put(const std::string& path, std::string_view text) { ASSERT_TRUE(replaceWholeFile(path, text).ok()) << path; }

// Seven columns and five rows of 20 × 21 tiles: 7 × 5 = 35 tiles on a 140 × 105 picture.
const char* KvashapeTsx =
    "<?xml version=\"1.0\"?>\n<tileset name=\"kvashape\" tilewidth=\"20\" tileheight=\"21\" tilecount=\"35\" "
    "columns=\"7\">\n <image source=\"t.png\" width=\"140\" height=\"105\"/>\n</tileset>\n";

// The map as export writes it, its tileset taken out into `source`.
std::string mapNaming(const std::string& source) {
    std::string text = writeTiledMap(smallMap(), TilesetPicture{"t.png", 20, 21}, TiledFormat::Tmx);
    // to moves past the 10 characters of "</tileset>". The whole embedded tileset element is
    // replaced by a reference with firstgid 1.
    auto from = text.find("<tileset "), to = text.find("</tileset>") + 10;
    return text.replace(from, to - from, "<tileset firstgid=\"1\" source=\"" + source + "\"/>");
}

std::string importFailure(const std::string& path) {
    try {
        importTiledFile(path, TiledFormat::Tmx);
    } catch (const ToolError& e) {
        return e.what();
    }
    return "(read)";
}

}  // namespace

TEST_F(ToolOnMemory, TilesetsAreReadOnlyFromTheMapsFolder) {
    ASSERT_EQ(makeFolder("work/maps/sets"), 0);
    put("work/maps/sets/k.tsx", KvashapeTsx);
    put("work/outside.tsx", KvashapeTsx);
    // From here on, paths are relative to work, so outside.tsx lies one folder above the map's
    // folder.
    ASSERT_EQ(enterFolder("work"), 0);
    // Both spellings resolve inside maps, to sets/k.tsx, and must import the same cells.
    for (const char* source : {"sets/k.tsx", "./sets/../sets/k.tsx"}) {
        put("maps/in.tmx", mapNaming(source));
        EXPECT_EQ(importTiledFile("maps/in.tmx", TiledFormat::Tmx).map.cells, smallMap().cells) << source;
    }
    struct Refusal {
        const char* source;
        std::string says;
    } refusals[] = {
        {"../outside.tsx", "tileset \"../outside.tsx\" lies outside the map's folder"},
        {"sets/../../outside.tsx", "tileset \"sets/../../outside.tsx\" lies outside the map's folder"},
        {"/work/outside.tsx", "tileset \"/work/outside.tsx\" lies outside the map's folder"},
        {"sets/none.tsx", "tileset \"sets/none.tsx\": File not found"},
        {"sets.tsx", "tileset \"sets.tsx\": File not found"},
    };
    for (const auto& r : refusals) {
        put("maps/in.tmx", mapNaming(r.source));
        // rfind(says, 0) == 0 checks that the refusal begins with the expected text. Anything
        // after that text is free.
        EXPECT_EQ(importFailure("maps/in.tmx").rfind(r.says, 0), 0u) << importFailure("maps/in.tmx");
    }
    // A folder bearing a tileset's name gets its own message.
    ASSERT_EQ(makeFolder("maps/sets/k2.tsx"), 0);
    put("maps/in.tmx", mapNaming("sets/k2.tsx"));
    EXPECT_EQ(importFailure("maps/in.tmx"), "tileset \"sets/k2.tsx\": is a folder, not a file");
    // One byte past MaxTiledFileBytes is refused, and the message gives both numbers.
    put("big.tmx", std::string(MaxTiledFileBytes + 1, ' '));
    EXPECT_EQ(importFailure("big.tmx"), "the file is " + std::to_string(MaxTiledFileBytes + 1) +
                                            " bytes, larger than any Tiled map of ours (" +
                                            std::to_string(MaxTiledFileBytes) + ")");
}

TEST_F(ToolOnMemory, AMapAddedToAFolderIsListedAndChecked) {
    ASSERT_EQ(makeFolder("maps"), 0);
    // The folder starts with record 1. Its map1.dat has 57 at index 4, cell (5, 1) of the
    // row-major cells. The added map becomes number 2 with the description HILLS.
    put("maps/manames.dat", fitDescription("FIRST"));
    MapImage stray = smallMap();
    stray.cells[4] = 57;
    put("maps/map1.dat", formatMapFile(stray));
    EXPECT_EQ(addMapToFolder("maps", smallMap(), "hills", 0, false), 2);
    // the tool works in the maps folder from now on, as the editor does
    MapFolder folder = readMapFolder(".");
    ASSERT_EQ(folder.records.size(), 2u);
    EXPECT_EQ(descriptionText(folder.records[1]), "HILLS");
    auto lines = listFolder(folder);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("map2.dat      16 x 17"), std::string::npos) << lines[1];
    CheckReport report = checkFolder(folder);
    // Only map1's stray code counts as a problem, so the added map passes the check.
    EXPECT_EQ(report.problems, 1);
    EXPECT_EQ(report.lines.front(), "map1.dat: cell (5, 1) holds 57, which is no terrain and level");
    EXPECT_THROW(addMapToFolder(".", smallMap(), "again", 2, false), ToolError);
}

// A folder at out/map.tmx fails the pair, and the picture named first is not written either. With
// another name, both files are written.
TEST_F(ToolOnMemory, FilesTogetherRefuseAFolderAtEitherName) {
    ASSERT_EQ(makeFolder("out/map.tmx"), 0);
    try {
        replaceFilesTogether({{"out/map-tiles.png", {1, 2}}, {"out/map.tmx", {3}}});
        ADD_FAILURE() << "written over a folder";
    } catch (const ToolError& e) {
        EXPECT_STREQ(e.what(), "out/map.tmx: is a folder");
    }
    EXPECT_EQ(kindOf("out/map-tiles.png"), EntryKind::Missing);
    replaceFilesTogether({{"out/map-tiles.png", {1, 2}}, {"out/other.tmx", {3}}});
    EXPECT_EQ(readPath("out/other.tmx").bytes, std::vector<std::uint8_t>{3});
}

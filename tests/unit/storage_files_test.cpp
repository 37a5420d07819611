// Map files and the description index: the exact bytes written, the tolerant
// reader, the record arithmetic of manames.dat, and loads that refuse damaged
// files without touching the map in memory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/map_model.h"
#include "kit/font.h"
#include "storage/map_file.h"
#include "storage/map_index.h"
#include "unit_support.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the CR LF pairs that the tests compare come back unchanged.
std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Everything a load may change, to compare before and after.
struct MapState {
    // Holds copies of the globals that now() reads. Later edits to hexMap and the others do not
    // reach a saved MapState, so it can serve as the "before" of a comparison.
    HexMap map;
    std::int16_t size, width, height;
    ViewOrigin origin;
    std::string description;
    static MapState now() { return {hexMap, mapSize, mapWidth, mapHeight, viewOrigin, mapDescription}; }
};

// Compares every cell of the grid, not only the active area, and also size, both dimensions, the
// view origin and the description. The context names the failing case in each message.
void expectSameState(const MapState& a, const MapState& b, const std::string& context) {
    EXPECT_TRUE(a.map.cells == b.map.cells) << context;
    EXPECT_EQ(a.size, b.size) << context;
    EXPECT_EQ(a.width, b.width) << context;
    EXPECT_EQ(a.height, b.height) << context;
    EXPECT_EQ(a.origin.column, b.origin.column) << context;
    EXPECT_EQ(a.origin.row, b.origin.row) << context;
    EXPECT_EQ(a.description, b.description) << context;
}

// Fills the whole grid (inside and outside the active area) with codes that
// differ from cell to cell, so that a misplaced cell shows.
void paintPattern(int seed) {
    // Worked example for column 1, row 1, seed 0: 10 × (1 + 2 % 5) + 4 % 7 = 34. Every code has a
    // tens digit from 1 to 5 and a units digit from 0 to 6, so each one writes as exactly two
    // digits.
    for (int row = 1; row <= GridRows; ++row)
        for (int col = 1; col <= GridColumns; ++col)
            hexMap.at(col, row) = static_cast<CellCode>(10 * (1 + (col + row + seed) % 5) + (col * 3 + row + seed) % 7);
}

// Editing state is reset before and after each test. TearDown closes the index before that reset,
// so no index stays open from one test to the next.
struct StorageFiles : ::testing::Test {
    unit::InScratchFolder folder;
    void SetUp() override { resetEditingState(); }
    void TearDown() override {
        closeIndex();
        resetEditingState();
    }
    // Writes the given bytes as the index file and then opens it. An empty string gives an index
    // with no records.
    static void openIndexWith(const std::string& bytes) {
        unit::writeFile(IndexFileName, bytes);
        ASSERT_TRUE(openIndex());
    }
};

// One cell line as the writer forms it: a blank, the decimal code, a blank, CR LF. That is six
// bytes for a two-digit code such as 10.
std::string cellLine(int code) { return " " + std::to_string(code) + " \r\n"; }

}  // namespace

// The number follows "map" with no padding, up to the largest 16-bit value.
TEST(MapFileName, IsMapThenPlainDigitsThenDat) {
    EXPECT_EQ(mapFileName(1), "map1.dat");
    EXPECT_EQ(mapFileName(100), "map100.dat");
    EXPECT_EQ(mapFileName(32767), "map32767.dat");
}

TEST(MapFileMessage, EveryFailureFitsTheMessageBoxInTheFontsCharacters) {
    // The box shows 24 characters on each of two lines and draws only the font's
    // characters; a word must not be cut at the end of the first line.
    for (auto result : {MapFileResult::Missing, MapFileResult::Damaged, MapFileResult::DiskFull,
                        MapFileResult::NotWritable, MapFileResult::IndexFailed}) {
        std::string text = mapFileMessage(result);
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        EXPECT_LE(text.size(), 48u);
        for (char c : text) {
            // Lower-case ASCII letters are moved up by 32 before the lookup, so the check asks
            // whether the font has the upper-case form. A glyph index of 0 means the font has no
            // glyph.
            char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            EXPECT_NE(glyphIndex(upper), 0) << "no glyph for '" << c << "'";
        }
        // A text longer than 24 characters breaks after the 24th. A blank at position 23 or 24
        // keeps that break at a word boundary.
        if (text.size() > 24) {
            EXPECT_TRUE(text[23] == ' ' || text[24] == ' ') << "a word is cut after 24 characters";
        }
    }
    EXPECT_EQ(mapFileMessage(MapFileResult::Missing), "file not present!");
}

// The file is a 33-byte header line followed by one 6-byte line per cell of the 16 × 17 area: 33 +
// 6 × 272 = 1665 bytes.
TEST_F(StorageFiles, WorkedExampleIsWrittenByteForByte) {
    setMapSize(1);
    paintPattern(1);  // cells outside 16 x 17 must not be written
    for (int row = 1; row <= 17; ++row)
        for (int col = 1; col <= 16; ++col) hexMap.at(col, row) = 10;
    hexMap.at(2, 1) = 25;
    mapDescription = fitDescription("RIVER CROSSING");
    std::string before = std::string(24, 'A') + std::string(24, 'b');
    // Two records already exist, so the description of map 3 goes into the third 24-byte record at
    // offset 48. The index then grows from 48 to 72 bytes.
    openIndexWith(before);

    ASSERT_EQ(saveMap(3), MapFileResult::Ok);

    std::string bytes = readFile("map3.dat");
    ASSERT_EQ(bytes.size(), 1665u);
    // The header is 33 bytes: three padded fields and CR LF. It has the same layout that the next
    // test builds from the width, the height and the size code.
    const std::string line1 = std::string("\x20\x31\x36\x20") + std::string(10, ' ') + "\x20\x31\x37\x20" +
                              std::string(10, ' ') + "\x20\x31\x20\x0D\x0A";
    ASSERT_EQ(line1.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 33), line1);
    EXPECT_EQ(bytes.substr(33, 6), std::string("\x20\x31\x30\x20\x0D\x0A"));  // line 2, cell (1, 1)
    EXPECT_EQ(bytes.substr(39, 6), std::string("\x20\x32\x35\x20\x0D\x0A"));  // line 3, cell (2, 1)
    std::string expected = line1;
    for (int line = 2; line <= 273; ++line) expected += cellLine(line == 3 ? 25 : 10);
    EXPECT_EQ(bytes, expected);

    std::string index = readFile(IndexFileName);
    ASSERT_EQ(index.size(), 72u);
    EXPECT_EQ(index.substr(0, 48), before);
    EXPECT_EQ(index.substr(48, 24), "RIVER CROSSING          ");
    // After a successful save no file named map3.dat.new is left beside the map.
    EXPECT_FALSE(fs::exists("map3.dat.new"));
}

// Each byte count is 33 + 6 × cells: 16 × 17 gives 1665, 32 × 17 or 16 × 34 gives 3297, and 32 ×
// 34 gives 6561.
TEST_F(StorageFiles, EachSizeWritesItsWholeAreaInRowOrder) {
    struct Case {
        std::int16_t code;
        std::size_t bytes;
    } cases[] = {{1, 1665}, {2, 3297}, {3, 3297}, {4, 6561}};
    openIndexWith("");
    for (auto c : cases) {
        SCOPED_TRACE(c.code);
        setMapSize(c.code);
        paintPattern(c.code);
        ASSERT_EQ(saveMap(c.code), MapFileResult::Ok);
        std::string bytes = readFile(mapFileName(c.code));
        ASSERT_EQ(bytes.size(), c.bytes);
        // Each dimension field is a blank, the number and 11 blanks. Two-digit widths and heights
        // keep the header at 33 bytes for every size code.
        std::string header = " " + std::to_string(mapWidth) + std::string(11, ' ') + " " + std::to_string(mapHeight) +
                             std::string(11, ' ') + " " + std::to_string(c.code) + " \r\n";
        EXPECT_EQ(bytes.substr(0, 33), header);
        // line 1 + (r - 1) x width + c holds cell (c, r); check the corners and one inside
        auto lineOf = [&](int col, int row) { return bytes.substr(33 + 6 * ((row - 1) * mapWidth + (col - 1)), 6); };
        for (auto [col, row] : {std::pair{1, 1}, {int(mapWidth), 1}, {1, int(mapHeight)}, {5, 7},
                                {int(mapWidth), int(mapHeight)}})
            EXPECT_EQ(lineOf(col, row), cellLine(hexMap.at(col, row))) << col << "," << row;
    }
}

// The old file is 9000 bytes, longer than the 1665 written. Exact equality with formatMapFile
// shows the old tail was cut off, not left past the new end.
TEST_F(StorageFiles, SaveOverALongerFileLeavesNoTraceOfIt) {
    unit::writeFile("map2.dat", std::string(9000, 'X'));
    openIndexWith("");
    setMapSize(1);
    paintPattern(0);
    ASSERT_EQ(saveMap(2), MapFileResult::Ok);
    EXPECT_EQ(readFile("map2.dat"), formatMapFile(16, 17, 1, hexMap));
    EXPECT_FALSE(fs::exists("map2.dat.new"));
}

TEST_F(StorageFiles, SaveThenLoadReproducesTheMap) {
    // Odd codes that a damaged file may have brought in survive the round trip too.
    openIndexWith(std::string(24, 'z'));
    for (std::int16_t code = 1; code <= 4; ++code) {
        SCOPED_TRACE(code);
        resetEditingState();
        setMapSize(code);
        paintPattern(code);
        // These extreme and non-positive codes take more or fewer than six bytes a line. The
        // reader must therefore not depend on fixed-width lines.
        hexMap.at(1, 1) = -32768;
        hexMap.at(2, 1) = 32767;
        hexMap.at(3, 1) = 0;
        hexMap.at(4, 1) = -5;
        mapDescription = fitDescription("MAP " + std::to_string(code) + " 'A-B:C!?.,'");
        // Saving as map 5 also writes index record 5. Record 1, the 24 'z' bytes, must still be
        // intact at the end of the test.
        ASSERT_EQ(saveMap(5), MapFileResult::Ok);
        MapState saved = MapState::now();

        // A different, larger state: the load must set size, active cells and
        // description and leave every cell outside the loaded area as it was.
        setMapSize(4);
        paintPattern(code + 3);
        mapDescription = fitDescription("OTHER");
        // A copy of the grid just before the load. Cells beyond the saved width and height must
        // still hold these values afterwards.
        HexMap outside = hexMap;
        ASSERT_EQ(loadMap(5), MapFileResult::Ok);
        EXPECT_EQ(mapSize, saved.size);
        EXPECT_EQ(mapWidth, saved.width);
        EXPECT_EQ(mapHeight, saved.height);
        EXPECT_EQ(mapDescription, saved.description);
        for (int row = 1; row <= GridRows; ++row)
            for (int col = 1; col <= GridColumns; ++col) {
                // The loaded area is columns 1 to the saved width and rows 1 to the saved height.
                // For code 1 that is only the 16 × 17 corner.
                bool active = col <= saved.width && row <= saved.height;
                ASSERT_EQ(hexMap.at(col, row), active ? saved.map.at(col, row) : outside.at(col, row)) << col << "," << row;
            }
    }
    EXPECT_EQ(readFile(IndexFileName).substr(0, 24), std::string(24, 'z'));
}

// Every case spells the same 32 × 17 map of code 2. Only separators, line ends and the header's
// layout differ between them.
TEST_F(StorageFiles, OtherSpellingsOfAMapFileLoadAlike) {
    setMapSize(2);
    paintPattern(7);
    // The last cell gets a negative code. A reader that drops the final cell or loses a minus sign
    // fails on it.
    hexMap.at(32, 17) = -7;
    const MapState written = MapState::now();
    const std::string canonical = formatMapFile(32, 17, 2, hexMap);

    // Writes the 544 cells in row order, with lineEnd after every perLine-th cell and sep after
    // the others. With perLine 16, each map row takes two lines.
    auto cells = [&](const std::string& sep, const std::string& lineEnd, int perLine) {
        std::string out;
        int n = 0;
        for (int row = 1; row <= 17; ++row)
            for (int col = 1; col <= 32; ++col) {
                out += std::to_string(hexMap.at(col, row));
                out += (++n % perLine == 0) ? lineEnd : sep;
            }
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"writer's own", canonical},
        {"header on three lines", "32\r\n17\r\n2\r\n" + canonical.substr(33)},
        {"sixteen to a line, blanks", "32 17 2\r\n" + cells(" ", "\r\n", 16)},
        {"sixteen to a line, commas", "32,17,2\r\n" + cells(",", "\r\n", 16)},
        {"commas with blanks", " 32 , 17 , 2\r\n" + cells(" , ", " \r\n", 16)},
        {"line feeds only", "32 17 2\n" + cells("\n", "\n", 1)},
        {"tabs and a plus sign", "+32\t17\t2\r\n" + cells("\t", "\r\n", 8)},
        {"all on one line, trailing text", "32 17 2 " + cells(" ", " ", 10000) + "\r\n99 trailing junk"},
        {"no line end at the end", canonical.substr(0, canonical.size() - 2)},
    };
    openIndexWith("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditingState();
        unit::writeFile("map1.dat", c.text);
        // Text after the last of the width × height cells, as in the trailing-junk case, does not
        // stop the load. Exactly 32 × 17 cells and size 2 are still taken.
        ASSERT_EQ(loadMap(1), MapFileResult::Ok);
        EXPECT_EQ(mapWidth, 32);
        EXPECT_EQ(mapHeight, 17);
        EXPECT_EQ(mapSize, 2);
        for (int row = 1; row <= 17; ++row)
            for (int col = 1; col <= 32; ++col) ASSERT_EQ(hexMap.at(col, row), written.map.at(col, row)) << col << "," << row;
    }
}

// Every case is a damaged variant of a sound 16 × 17 file of code-10 cells, and each one must be
// refused with Damaged.
TEST_F(StorageFiles, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string good = [] {
        HexMap m;
        m.cells.fill(10);
        return formatMapFile(16, 17, 1, m);
    }();
    // header is the 33-byte first line and body is the 272 six-byte cell lines. substr(6) drops
    // the first cell line and substr(0, 60) keeps ten of them, so an inserted bad line takes
    // exactly one cell's place.
    std::string header = good.substr(0, 33), body = good.substr(33);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"only blanks and line ends", "  \r\n\r\n "},
        {"a cell that is not a number", header + body.substr(0, 60) + " 1x \r\n" + body.substr(66)},
        {"a cell with a decimal point", header + " 10.5 \r\n" + body.substr(6)},
        {"an empty token between commas", "16,17,1\r\n10,,10\r\n" + body},
        {"a header that is not a number", " sixteen 17 1\r\n" + body},
        {"one cell short", header + body.substr(0, body.size() - 6)},
        {"header only", header},
        {"header cut short", " 16  17\r\n"},
        {"a cell beyond 16 bits", header + " 40000 \r\n" + body.substr(6)},
        {"a number beyond 32 bits", header + " 99999999999 \r\n" + body.substr(6)},
        {"width 0", " 0 17 1\r\n" + body},
        {"width 33", " 33 17 1\r\n" + body + body + body},
        {"height 35", " 16 35 1\r\n" + body + body + body},
        {"negative width", "-16 17 1\r\n" + body},
        {"size code 0", " 16 17 0\r\n" + body},
        {"size code 5", " 16 17 5\r\n" + body},
        {"width not that of the code", " 32 17 1\r\n" + body + body},
        {"height not that of the code", " 16 34 1\r\n" + body + body},
        {"code 4 with a 16 x 17 header", " 16 17 4\r\n" + body},
        {"small map claiming a small code", " 8 8 1\r\n" + body},
        {"a sound map drowned in two megabytes of blanks", good + std::string(2u << 20, ' ')},
    };
    // The size code fixes the dimensions (1: 16 × 17, 2: 32 × 17, 3: 16 × 34, 4: 32 × 34). A
    // mismatched header is therefore refused even with enough cells, as "width 33" with three
    // bodies shows. Appending 2 MiB of blanks to a sound file is refused too.
    openIndexWith(std::string(24, 'Q'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditingState();
        // Before each load the state is a size-3 map with its own pattern, a view origin and a
        // description. A load that changes any of them, even partly, is caught.
        setMapSize(3);
        paintPattern(11);
        viewOrigin = {3, 20};
        mapDescription = fitDescription("KEEP ME");
        MapState before = MapState::now();
        unit::writeFile("map1.dat", c.text);
        // Damaged must leave every compared value as it was. This includes files whose fault shows
        // only after many good cells, such as "one cell short".
        EXPECT_EQ(loadMap(1), MapFileResult::Damaged);
        expectSameState(MapState::now(), before, c.name);
    }
}

TEST_F(StorageFiles, MissingMapFileChangesNothing) {
    openIndexWith(std::string(48, 'R'));
    setMapSize(4);
    paintPattern(2);
    mapDescription = fitDescription("STILL HERE");
    MapState before = MapState::now();
    // A folder named map2.dat is reported as missing, by mapFileExists and by loadMap alike.
    fs::create_directory("map2.dat");  // a folder is not a map file
    EXPECT_EQ(mapFileExists(1), 0);
    EXPECT_EQ(mapFileExists(2), 0);
    EXPECT_EQ(loadMap(1), MapFileResult::Missing);
    EXPECT_EQ(loadMap(2), MapFileResult::Missing);
    expectSameState(MapState::now(), before, "missing");
}

TEST_F(StorageFiles, LoadedDescriptionShowsZeroBytesAsBlanks) {
    // Record 2 was written elsewhere with zeros in it; map 3 has no record at all.
    std::string index = std::string(24, 'A') + std::string("NAME\0\0\0\0MORE", 12) + std::string(12, '\0');
    openIndexWith(index);
    HexMap m;
    m.cells.fill(10);
    unit::writeFile("map2.dat", formatMapFile(16, 17, 1, m));
    unit::writeFile("map3.dat", formatMapFile(16, 17, 1, m));
    ASSERT_EQ(loadMap(2), MapFileResult::Ok);
    // Each zero byte shows as a blank.
    EXPECT_EQ(mapDescription, "NAME    MORE            ");
    ASSERT_EQ(loadMap(3), MapFileResult::Ok);
    // Map 3's record would start at offset 48, the end of the file. It reads as 24 zeros and so
    // shows as 24 blanks.
    EXPECT_EQ(mapDescription, std::string(24, ' '));
    // Loading both maps leaves the index byte for byte as it was.
    EXPECT_EQ(readFile(IndexFileName), index) << "reading changes nothing";
}

// The count is length / 24 rounded to nearest, with halves going to the even number. For example,
// 12 gives 0.5 → 0, 36 gives 1.5 → 2, 60 gives 2.5 → 2, 84 gives 3.5 → 4, and 108 gives 4.5 → 4.
TEST_F(StorageFiles, MapCountIsTheLengthOver24HalvesToEven) {
    const std::pair<int, int> cases[] = {{0, 0}, {11, 0}, {12, 0}, {13, 1}, {24, 1}, {36, 2}, {60, 2},
                                         {72, 3}, {84, 4}, {108, 4}, {120, 5}};
    for (auto [length, count] : cases) {
        openIndexWith(std::string(static_cast<std::size_t>(length), 'x'));
        EXPECT_EQ(countMaps(), count) << length << " bytes";
        closeIndex();
    }
    // 960000 bytes would mean 40000 records, beyond any 16-bit map number, so the count stops at
    // 32767.
    EXPECT_EQ(countMapsForLength(24LL * 40000), 32767) << "never more maps than numbers";
}

TEST_F(StorageFiles, OpeningCreatesAnEmptyIndexAndCountsAfresh) {
    ASSERT_FALSE(fs::exists(IndexFileName));
    ASSERT_TRUE(openIndex());
    EXPECT_TRUE(fs::exists(IndexFileName));
    EXPECT_EQ(countMaps(), 0);
    // Writing record 2 into an empty index blanks record 1. The count then follows the new 48-byte
    // length.
    ASSERT_TRUE(writeIndexRecord(2, "SECOND"));
    EXPECT_EQ(countMaps(), 2);
    closeIndex();
    EXPECT_EQ(countMaps(), 0) << "a closed index counts nothing";
    // With the index closed, a read gives 24 zero bytes and a write reports false.
    EXPECT_EQ(readIndexRecord(1), std::string(24, '\0'));
    EXPECT_FALSE(writeIndexRecord(1, "X"));
}

TEST_F(StorageFiles, ReadingPastTheEndGivesZerosAndLeavesTheFile) {
    std::string three = std::string(24, '1') + std::string(24, '2') + std::string(24, '3');
    openIndexWith(three);
    EXPECT_EQ(readIndexRecord(2), std::string(24, '2'));
    // Records past the end read as zeros, and the file keeps its 72 bytes.
    EXPECT_EQ(readIndexRecord(4), std::string(24, '\0'));
    EXPECT_EQ(readIndexRecord(32767), std::string(24, '\0'));
    EXPECT_EQ(countMaps(), 3);
    EXPECT_EQ(fs::file_size(IndexFileName), 72u);
    closeIndex();

    // A record cut short by the end of the file: what is there, then zeros.
    openIndexWith(three + "PARTIAL!");
    // Eight bytes are present, and the other sixteen read as zeros.
    EXPECT_EQ(readIndexRecord(4), "PARTIAL!" + std::string(16, '\0'));
    EXPECT_EQ(fs::file_size(IndexFileName), 80u);
}

TEST_F(StorageFiles, WritingPastTheEndFillsSkippedRecordsWithBlanks) {
    std::string three = std::string(24, '1') + std::string(24, '2') + std::string(24, '3');
    struct Case {
        const char* name;
        std::string before;
        std::int16_t record;
        std::string after;
    } cases[] = {
        {"record 5 on 3", three, 5, three + std::string(24, ' ') + "FIFTH" + std::string(19, ' ')},
        {"record 4 on 3", three, 4, three + "FIFTH" + std::string(19, ' ')},
        {"record 2 of 3", three, 2, std::string(24, '1') + "FIFTH" + std::string(19, ' ') + std::string(24, '3')},
        {"record 3 on an empty index", "", 3, std::string(48, ' ') + "FIFTH" + std::string(19, ' ')},
        // a length that is not a multiple of 24: the partial record is kept and filled up
        {"record 5 on 3 and a bit", three + "PARTIAL!", 5,
         three + "PARTIAL!" + std::string(16, ' ') + "FIFTH" + std::string(19, ' ')},
        {"record 4 over the bit", three + "PARTIAL!", 4, three + "FIFTH" + std::string(19, ' ')},
        {"record 4 over a longer tail", three + std::string(30, 'T'), 4,
         three + "FIFTH" + std::string(19, ' ') + std::string(6, 'T')},
    };
    // Record n lies at offset 24 × (n − 1) and is padded with blanks to 24 bytes, and any gap
    // before it is filled with blanks. An 8-byte partial record gets 16 blanks before record 5 is
    // written. Writing record 4 over a 30-byte tail replaces only its first 24 bytes, keeping 6
    // 'T's.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openIndexWith(c.before);
        ASSERT_TRUE(writeIndexRecord(c.record, "FIFTH"));
        EXPECT_EQ(readFile(IndexFileName), c.after);
        EXPECT_EQ(readIndexRecord(c.record), "FIFTH" + std::string(19, ' '));
        closeIndex();
    }
    // A description longer than a record is cut to 24 characters.
    openIndexWith("");
    // Of the 26 letters only A to X, the first 24, are stored.
    ASSERT_TRUE(writeIndexRecord(1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(readFile(IndexFileName), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(StorageFiles, SavingStoresTheDescriptionAsItsRecordAfterTheMap) {
    // Three records exist (72 bytes). Saving map 6 blanks records 4 and 5 at offsets 72 to 119 and
    // puts the description, lower case kept, in record 6 at 120, making 144 bytes.
    openIndexWith(std::string(72, '.'));
    mapDescription = fitDescription("lower case kept");
    ASSERT_EQ(saveMap(6), MapFileResult::Ok);
    std::string index = readFile(IndexFileName);
    ASSERT_EQ(index.size(), 144u);
    EXPECT_EQ(index.substr(72, 48), std::string(48, ' '));
    EXPECT_EQ(index.substr(120), "lower case kept         ");
    // The count follows the new length: 144 / 24 = 6.
    EXPECT_EQ(countMaps(), 6);
}

TEST_F(StorageFiles, UpperCaseCopiesAreFoundAndTheLowerCaseNameWritten) {
    // Maps copied from an old DOS disk have upper-case names.
    HexMap m;
    m.cells.fill(33);
    unit::writeFile("MAP4.DAT", formatMapFile(16, 34, 3, m));
    // The upper-case index is 96 bytes, four records, with map 4's description in the last.
    unit::writeFile("MANAMES.DAT", std::string(72, ' ') + "FROM DOS" + std::string(16, ' '));
    ASSERT_TRUE(openIndex());
    EXPECT_EQ(countMaps(), 4);
    EXPECT_NE(mapFileExists(4), 0);
    ASSERT_EQ(loadMap(4), MapFileResult::Ok);
    EXPECT_EQ(mapSize, 3);
    EXPECT_EQ(hexMap.at(16, 34), 33);
    EXPECT_EQ(mapDescription, "FROM DOS" + std::string(16, ' '));
    // After the open and the load, no lower-case index exists beside the upper-case one.
    EXPECT_FALSE(fs::exists("manames.dat")) << "the existing index is used, not a second one";
}

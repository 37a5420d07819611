// Saving and loading through the map browser, driven like a user would: the
// files the program leaves behind, the list rows read back off the screen with
// the program's own font, the arrows and the row marker.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/map_model.h"
#include "kit/font.h"
#include "platform/picture/image_block.h"
#include "storage/map_file.h"
#include "scenario_support.h"

using namespace scenario;

namespace {

// ---- script pieces, all placed by the button tables of the data folder ----

std::string options() { return clickButton("edit.but", 12); }
std::string option(int i) { return clickButton("other.but", i); }
std::string disk(int i) { return clickButton("disk.but", i); }
std::string overwrite(bool replace) { return clickButton("overwrit.but", replace ? 1 : 2); }
std::string editButton(int i) { return clickButton("edit.but", i); }
std::string at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
// A click in the middle of list row r.
std::string listRow(int r) { return at(120, 44 + 6 * (r - 1) + 3); }
// A click on map cell (column, row) while the view origin is (1, 1).
std::string cell(int column, int row) {
    int i = column - 1;
    return at(20 * i + 10, 20 * (row - 1) + (i % 2 ? 20 : 10));
}
std::string repeat(const std::string& line, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += line;
    return out;
}
// Brush terrain 1..5 at level 0..6: the level is first taken down to 0.
std::string setBrush(int terrain, int level) {
    return editButton(terrain + 4) + repeat(editButton(11), 6) + repeat(editButton(10), level);
}
std::string describe(const std::string& text) { return option(1) + "type " + text + "\nkey enter\n"; }

// ---- files ----

std::string records(const std::vector<std::string>& descriptions) {
    std::string out;
    for (const auto& d : descriptions) out += fitDescription(d);
    return out;
}
// "MAP NUMBER 01" .. : 13 characters, exactly what a list row shows.
std::string numberedRecords(int n) {
    std::vector<std::string> d;
    for (int i = 1; i <= n; ++i) d.push_back(std::string("MAP NUMBER ") + (i < 10 ? "0" : "") + std::to_string(i));
    return records(d);
}
std::string rowText(int record) { return std::string(numberedRecords(record)).substr((record - 1) * 24, 13); }

std::string mapText(int width, int height, int code, const std::map<std::pair<int, int>, int>& cells = {}) {
    HexMap m;
    m.cells.fill(10);
    for (auto [place, value] : cells) m.at(place.first, place.second) = static_cast<CellCode>(value);
    return formatMapFile(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                         static_cast<std::int16_t>(code), m);
}

// ---- reading the screen ----

// The font of the data folder: reads back text that the program drew.
struct Font {
    std::vector<std::pair<char, std::vector<std::uint8_t>>> glyphs;
    Font() {
        auto words = buttonTable("gchars.ary");
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,'-:!? ")) {
            auto block = ConstWordBuffer(words).subspan((glyphIndex(c) - 1) * 20, 20);
            auto px = blockPixels(block);
            glyphs.emplace_back(c, std::vector<std::uint8_t>(px.begin(), px.begin() + 36));
        }
    }
    // n character cells from (x, y); '~' where a cell holds no glyph.
    std::string read(const IndexedPicture& p, int x, int y, int n) const {
        std::string out;
        for (int k = 0; k < n; ++k) {
            std::vector<std::uint8_t> cellPixels;
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx) cellPixels.push_back(p.pixels[(y + dy) * 320 + x + 6 * k + dx]);
            char found = '~';
            for (const auto& [c, g] : glyphs)
                if (g == cellPixels) {
                    found = c;
                    break;
                }
            out += found;
        }
        return out;
    }
};

const Font& font() {
    static const Font f;
    return f;
}

int pixel(const IndexedPicture& p, int x, int y) { return p.pixels[y * 320 + x]; }

std::vector<std::string> listRows(const IndexedPicture& p) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 12; ++r) rows.push_back(font().read(p, 83, 44 + 6 * (r - 1), 13));
    return rows;
}
// Rows as the list should show them from record top with count maps.
std::vector<std::string> expectedRows(int count, int top) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 12; ++r) {
        int record = top + r - 1;
        rows.push_back(record <= count ? rowText(record) : std::string(13, '.'));
    }
    return rows;
}
// Up and down arrow: true when lit (colour 14), false when off (colour 0).
std::pair<bool, bool> arrows(const IndexedPicture& p) {
    EXPECT_TRUE(pixel(p, 166, 60) == 14 || pixel(p, 166, 60) == 0);
    EXPECT_TRUE(pixel(p, 166, 97) == 14 || pixel(p, 166, 97) == 0);
    return {pixel(p, 166, 60) == 14, pixel(p, 166, 97) == 14};
}
// The rows whose marker is lit (colour 13).
std::vector<int> markedRows(const IndexedPicture& p) {
    std::vector<int> rows;
    for (int r = 1; r <= 12; ++r)
        if (pixel(p, 77, 45 + 6 * (r - 1)) == 13) rows.push_back(r);
    return rows;
}
std::string statusLine(const IndexedPicture& p) { return font().read(p, 93, 192, 24); }
bool sameView(const IndexedPicture& a, const IndexedPicture& b) {
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 280; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) return false;
    return true;
}

struct EditorRun {
    Scratch s;
    RunResult result;
    std::string switches;
    explicit EditorRun(const std::map<std::string, std::string>& files = {}, std::string editorSwitches = "")
        : switches(std::move(editorSwitches)) {
        s.copyData();
        for (const auto& [name, bytes] : files) s.write(name, bytes);
    }
    void go(const std::string& script) {
        result = s.run(enterEditor() + script, switches);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
    }
};

}  // namespace

TEST(MapBrowser, SaveAsNewWritesTheMapAndAppendsItsRecord) {
    // A painted hex, a typed description, save as new on an index of two maps.
    EditorRun run({{"manames.dat", records({"FIRST", "SECOND"})}});
    run.go(setBrush(2, 5) + cell(2, 1) + options() + describe("river crossing") + option(5) + disk(4) + "shot saved.png\n");
    EXPECT_EQ(run.s.read("map3.dat"), mapText(16, 17, 1, {{{2, 1}, 25}}));
    EXPECT_EQ(run.s.read("manames.dat"), records({"FIRST", "SECOND", "RIVER CROSSING"}));
    EXPECT_FALSE(run.s.exists("map3.dat.new"));
    EXPECT_EQ(statusLine(run.s.shot("saved.png")), "RIVER CROSSING          ");
}

TEST(MapBrowser, ReplacingAMapFileIsAskedFirst) {
    const std::string oldMap = mapText(16, 34, 3, {{{1, 1}, 56}});
    const std::string five = numberedRecords(5);
    const std::string newMap = mapText(16, 17, 1);
    const std::string described = fitDescription("NEW");
    struct Case {
        const char* name;
        std::string script;
        std::map<std::string, std::string> expected;  // "" = must not exist
    } cases[] = {
        {"take row 2, keep", listRow(2) + disk(3) + overwrite(false), {{"map2.dat", oldMap}, {"manames.dat", five}}},
        {"take row 2, replace", listRow(2) + disk(3) + overwrite(true),
         {{"map2.dat", newMap}, {"manames.dat", five.substr(0, 24) + described + five.substr(48)}}},
        {"save as new onto an existing map6.dat, keep", disk(4) + overwrite(false),
         {{"map6.dat", oldMap}, {"manames.dat", five}}},
        {"save as new onto an existing map6.dat, replace", disk(4) + overwrite(true),
         {{"map6.dat", newMap}, {"manames.dat", five + described}}},
        // a record without its map file: no question, the record is replaced
        {"take row 3", listRow(3) + disk(3),
         {{"map3.dat", newMap}, {"manames.dat", five.substr(0, 48) + described + five.substr(72)}}},
        // a dotted row: the index grows, the records in between are blank
        {"take row 9 of 5", listRow(9) + disk(3),
         {{"map9.dat", newMap}, {"manames.dat", five + std::string(72, ' ') + described}}},
        {"cancel", listRow(3) + disk(5), {{"map3.dat", ""}, {"manames.dat", five}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // classic: map6.dat without its record stays unlisted, as the save as new finds it
        EditorRun run({{"manames.dat", five}, {"map2.dat", oldMap}, {"map6.dat", oldMap}}, "--classic");
        run.go(options() + describe("new") + option(5) + c.script);
        for (const auto& [name, bytes] : c.expected) {
            if (bytes.empty()) {
                EXPECT_FALSE(run.s.exists(name)) << name;
            } else {
                EXPECT_EQ(run.s.read(name), bytes) << name;
            }
        }
        for (const char* untouched : {"map2.dat", "map6.dat"}) {
            if (!c.expected.count(untouched)) {
                EXPECT_EQ(run.s.read(untouched), oldMap) << untouched;
            }
        }
    }
}

TEST(MapBrowser, AMapWithoutItsRecordIsListedAgainAndSaveAsNewPassesIt) {
    // map6.dat lost its record (a save cut off between the two writes): the
    // editor gives it one as it starts, and save as new takes map 7 unasked.
    const std::string oldMap = mapText(16, 34, 3, {{{1, 1}, 56}});
    const std::string five = numberedRecords(5);
    EditorRun run({{"manames.dat", five}, {"map6.dat", oldMap}});
    run.go(options() + describe("new") + option(5) + disk(4));
    EXPECT_EQ(run.s.read("map6.dat"), oldMap);
    EXPECT_EQ(run.s.read("map7.dat"), mapText(16, 17, 1));
    EXPECT_EQ(run.s.read("manames.dat"), five + fitDescription("RECOVERED MAP 6") + fitDescription("NEW"));
    // the classic editor leaves the index as it found it
    EditorRun classic({{"manames.dat", five}, {"map6.dat", oldMap}}, "--classic");
    classic.go("");
    EXPECT_EQ(classic.s.read("manames.dat"), five);
}

TEST(MapBrowser, LoadBringsBackTheSavedMap) {
    // Paint, save as map 1, clear, load map 1 by its row, save it again as map 2.
    EditorRun run;
    run.go(setBrush(3, 2) + cell(1, 1) + cell(4, 3) + setBrush(5, 6) + cell(2, 1) + cell(14, 9) + options() +
           describe("painted") + "shot painted.png\n" + option(5) + disk(4) + option(3) +
           clickButton("erase.but", 1) + "shot cleared.png\n" + option(4) + disk(3) + "shot loaded.png\n" +
           option(5) + disk(4));
    const std::string painted = mapText(16, 17, 1, {{{1, 1}, 32}, {{4, 3}, 32}, {{2, 1}, 56}, {{14, 9}, 56}});
    EXPECT_EQ(run.s.read("map1.dat"), painted);
    EXPECT_EQ(run.s.read("map2.dat"), painted);
    EXPECT_EQ(run.s.read("manames.dat"), records({"PAINTED", "PAINTED"}));
    auto before = run.s.shot("painted.png"), cleared = run.s.shot("cleared.png"), loaded = run.s.shot("loaded.png");
    EXPECT_TRUE(sameView(loaded, before)) << "the loaded cells are on the screen";
    EXPECT_FALSE(sameView(loaded, cleared));
    EXPECT_EQ(statusLine(loaded), fitDescription("PAINTED"));
}

TEST(MapBrowser, LoadingASmallerMapBringsTheViewInside) {
    // View scrolled to (19, 26) on a 32 x 34 map, then a 16 x 17 map is loaded:
    // the top-left hex of the view must be a hex of the new map, (3, 9).
    EditorRun run({{"manames.dat", records({"LARGE", "SMALL"})},
             {"map1.dat", mapText(32, 34, 4)},
             {"map2.dat", mapText(16, 17, 1)}});
    run.go(options() + option(4) + disk(3) + option(8) + repeat(editButton(3), 10) + repeat(editButton(4), 30) +
           options() + option(4) + listRow(2) + disk(3) + option(8) + setBrush(5, 0) + at(10, 10) + options() +
           option(5) + listRow(2) + disk(3) + overwrite(true));
    EXPECT_EQ(run.s.read("map2.dat"), mapText(16, 17, 1, {{{3, 9}, 50}}));
}

TEST(MapBrowser, LoadFailuresShowAMessageAndKeepTheMap) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"empty index", {}, "FILE NOT PRESENT!", nullptr},
        {"record without a map file", {{"manames.dat", records({"GONE"})}}, "FILE NOT PRESENT!", nullptr},
        {"damaged map file",
         {{"manames.dat", records({"BROKEN"})}, {"map1.dat", mapText(16, 17, 1).substr(0, 500)}},
         "MAP FILE IS DAMAGED!", "MAP NOT LOADED."},
        {"header that does not match its size",
         {{"manames.dat", records({"BROKEN"})}, {"map1.dat", " 16  34  1\r\n" + mapText(16, 34, 3).substr(33)}},
         "MAP FILE IS DAMAGED!", "MAP NOT LOADED."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.files);
        std::string countBefore = run.s.read("manames.dat");
        // After the message is acknowledged the program goes on: save as new works.
        run.go(setBrush(4, 3) + cell(3, 2) + options() + describe("mine") + "shot before.png\n" + option(4) + disk(3) +
               "shot message.png\n" + at(5, 5) + "shot after.png\n" + option(5) + disk(4));
        auto message = run.s.shot("message.png");
        EXPECT_EQ(font().read(message, 68, 72, static_cast<int>(std::strlen(c.line1))), c.line1);
        if (c.line2) {
            EXPECT_EQ(font().read(message, 68, 78, static_cast<int>(std::strlen(c.line2))), c.line2);
        }
        auto after = run.s.shot("after.png");
        EXPECT_TRUE(sameView(after, run.s.shot("before.png"))) << "the map on the screen is the same";
        EXPECT_EQ(statusLine(after), fitDescription("MINE"));
        int next = static_cast<int>(countBefore.size() / 24) + 1;
        EXPECT_EQ(run.s.read(mapFileName(static_cast<std::int16_t>(next))), mapText(16, 17, 1, {{{3, 2}, 43}}));
        EXPECT_EQ(run.s.read("manames.dat"), countBefore + fitDescription("MINE"));
    }
}

TEST(MapBrowser, ListScrollsOneRecordAtATimeWithTheArrowsAtTheEnds) {
    struct Step {
        std::string action;  // script lines before the shot
        int top;
        bool up, down;
    };
    struct Case {
        int maps;
        std::vector<Step> steps;
    } cases[] = {
        {5, {{"", 1, false, false}, {disk(2), 1, false, false}, {disk(1), 1, false, false}}},
        {12, {{"", 1, false, false}, {disk(2), 1, false, false}, {disk(1), 1, false, false}}},
        {13,
         {{"", 1, false, true},
          {disk(2), 2, true, false},
          {disk(2), 2, true, false},
          {disk(1), 1, false, true},
          {disk(1), 1, false, true}}},
        {20,
         {{"", 1, false, true},
          {repeat(disk(2), 4), 5, false, false},
          {repeat(disk(2), 3), 8, false, false},
          {disk(2), 9, true, false},
          {disk(2), 9, true, false},
          {disk(1), 8, false, false}}},
    };
    for (const auto& c : cases) {
        for (int mode : {4, 5}) {  // load and save open the same list
            SCOPED_TRACE(std::to_string(c.maps) + " maps, options button " + std::to_string(mode));
            EditorRun run({{"manames.dat", numberedRecords(c.maps)}});
            std::string script = options() + option(mode);
            for (std::size_t i = 0; i < c.steps.size(); ++i)
                script += c.steps[i].action + "shot step" + std::to_string(i) + ".png\n";
            run.go(script + disk(5));
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i));
                auto shot = run.s.shot("step" + std::to_string(i) + ".png");
                EXPECT_EQ(listRows(shot), expectedRows(c.maps, c.steps[i].top));
                EXPECT_EQ(arrows(shot), std::make_pair(c.steps[i].up, c.steps[i].down));
                EXPECT_TRUE(markedRows(shot).empty()) << "no marker before a click in the list";
            }
            EXPECT_EQ(run.s.read("manames.dat"), numberedRecords(c.maps)) << "cancel writes nothing";
        }
    }
}

TEST(MapBrowser, EmptyIndexShowsNoRowsAndSavesAsMap1) {
    EditorRun run;
    run.go(options() + "shot editor.png\n" + option(5) + "shot empty.png\n" + disk(4));
    auto empty = run.s.shot("empty.png");
    for (const auto& row : listRows(empty)) EXPECT_NE(row, std::string(13, '.'));
    EXPECT_EQ(arrows(empty), std::make_pair(false, false));
    EXPECT_EQ(run.s.read("map1.dat"), mapText(16, 17, 1));
    EXPECT_EQ(run.s.read("manames.dat"), std::string(24, ' '));
}

TEST(MapBrowser, ClicksMarkRowsByTheirSixPixelBands) {
    // 13 maps: the marked row keeps its place when the list scrolls, and take
    // loads the record that stands on it then.
    std::map<std::string, std::string> files{{"manames.dat", numberedRecords(13)}};
    for (int n : {4, 12}) files[mapFileName(static_cast<std::int16_t>(n))] = mapText(16, 17, 1, {{{1, 1}, 10 + n}});
    EditorRun run(files);
    struct Click {
        int x, y, marked;
    } clicks[] = {{100, 44, 1}, {100, 49, 1}, {100, 50, 2}, {83, 115, 12}, {100, 116, 12},
                  {160, 60, 3}, {161, 80, 3}, {82, 80, 3}};
    std::string script = options() + option(4) + "shot opened.png\n";
    for (std::size_t i = 0; i < std::size(clicks); ++i)
        script += at(clicks[i].x, clicks[i].y) + "shot click" + std::to_string(i) + ".png\n";
    run.go(script + disk(2) + "shot scrolled.png\n" + disk(3) + "shot loaded.png\n" + option(5) + disk(3));

    EXPECT_TRUE(markedRows(run.s.shot("opened.png")).empty());
    for (std::size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(std::to_string(clicks[i].x) + "," + std::to_string(clicks[i].y));
        EXPECT_EQ(markedRows(run.s.shot("click" + std::to_string(i) + ".png")), std::vector<int>{clicks[i].marked});
    }
    auto scrolled = run.s.shot("scrolled.png");
    EXPECT_EQ(listRows(scrolled), expectedRows(13, 2));
    EXPECT_EQ(markedRows(scrolled), std::vector<int>{3});
    // Row 3 of the scrolled list is map 4. A new opening starts again on row 1
    // of the first page: the save goes to map 1, which has no file yet.
    EXPECT_EQ(statusLine(run.s.shot("loaded.png")), fitDescription("MAP NUMBER 04"));
    EXPECT_EQ(run.s.read("map1.dat"), mapText(16, 17, 1, {{{1, 1}, 14}}));
    EXPECT_EQ(run.s.read("manames.dat").substr(0, 24), fitDescription("MAP NUMBER 04"));
}

TEST(MapBrowser, SaveAsNewWithNoNumberLeftSaysSoAndWritesNothing) {
    const std::string full(32767 * 24, 'A');
    EditorRun run({{"manames.dat", full}});
    run.go(options() + option(5) + disk(4) + "shot message.png\n" + at(5, 5) + "shot after.png\n");
    auto message = run.s.shot("message.png");
    EXPECT_EQ(font().read(message, 68, 72, 22), "NO ROOM FOR A NEW MAP!");
    EXPECT_EQ(font().read(message, 68, 78, 22), "MAP 32767 IS THE LAST.");
    EXPECT_EQ(run.s.read("manames.dat"), full);
    for (const auto& entry : fs::directory_iterator(run.s.dir))
        EXPECT_EQ(entry.path().filename().string().find(".dat."), std::string::npos) << entry.path();
    EXPECT_FALSE(run.s.exists("map32768.dat"));
    EXPECT_FALSE(run.s.exists("map-32768.dat"));
}

TEST(MapBrowser, SaveAsNewDoesNothingWhenLoading) {
    EditorRun run({{"manames.dat", numberedRecords(2)}});
    run.go(options() + option(4) + disk(4) + "shot still.png\n" + disk(5));
    EXPECT_FALSE(run.s.exists("map3.dat"));
    EXPECT_EQ(run.s.read("manames.dat"), numberedRecords(2));
    EXPECT_EQ(listRows(run.s.shot("still.png")), expectedRows(2, 1)) << "the browser is still open";
}

TEST(MapBrowser, AMapImportedIntoTheFolderIsListedAndLoads) {
    // kvtool export of a painted map with its description, then kvtool import
    // --into the editor's folder: the browser lists it as map 2 and loads it.
    const std::string painted = mapText(16, 17, 1, {{{1, 1}, 32}, {{4, 3}, 45}});
    EditorRun run({{"manames.dat", records({"FIRST"})}, {"map1.dat", mapText(16, 17, 1)}});
    fs::create_directories(run.s.path("out"));
    run.s.write("out/map7.dat", painted);
    run.s.write("out/manames.dat", records({"", "", "", "", "", "", "Ford at dawn"}));
    std::string tool = "cd '" + run.s.dir.string() + "' && '" KV_TOOL "' ";
    ASSERT_EQ(std::system((tool + "export out/map7.dat -o out/ford.tmj --data . >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((tool + "import out/ford.tmj --into . >/dev/null").c_str()), 0);
    EXPECT_EQ(run.s.read("map2.dat"), painted);
    EXPECT_EQ(run.s.read("manames.dat"), records({"FIRST", "FORD AT DAWN"}));
    run.go(options() + option(4) + "shot list.png\n" + listRow(2) + disk(3) + "shot loaded.png\n");
    auto rows = listRows(run.s.shot("list.png"));
    EXPECT_EQ(rows[1], "FORD AT DAWN ");
    EXPECT_EQ(statusLine(run.s.shot("loaded.png")), fitDescription("FORD AT DAWN"));
}

TEST(MapBrowser, DescriptionsAreListedInCapitalsAndZerosAsBlanks) {
    // Lower case written elsewhere shows in capitals; a record with zero bytes
    // clears its row instead of leaving the dots that stood there.
    std::string index = records({"lower case ok"}) + std::string("ZERO\0\0\0\0BYTES", 13) + std::string(11, '\0');
    EditorRun run({{"manames.dat", index}, {"map1.dat", mapText(16, 17, 1)}});
    run.go(options() + option(4) + "shot list.png\n" + disk(3) + "shot loaded.png\n" + option(5) + disk(3) +
           overwrite(true));
    auto rows = listRows(run.s.shot("list.png"));
    EXPECT_EQ(rows[0], "LOWER CASE OK");
    EXPECT_EQ(rows[1], "ZERO    BYTES");
    EXPECT_EQ(statusLine(run.s.shot("loaded.png")), fitDescription("LOWER CASE OK"));
    EXPECT_EQ(run.s.read("manames.dat").substr(0, 24), fitDescription("LOWER CASE OK")) << "held in capitals";
}

namespace {

// A full disk and a read-only folder are real: a tiny tmpfs in a mount
// namespace of this test process (and the program it starts) alone.
bool privateMounts() {
    static const bool ready = [] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    return ready;
}

// The editor run in a tmpfs folder just large enough for the data files and
// the given files; the script, its output and the screenshots stay outside.
struct TinyDiskRun {
    Scratch s;
    fs::path disk = s.dir / "disk";
    explicit TinyDiskRun(const std::map<std::string, std::string>& files) {
        fs::create_directory(disk);
        std::uintmax_t pages = 16;
        for (const auto& entry : fs::directory_iterator(dataDir())) pages += entry.file_size() / 4096 + 1;
        std::string options = "size=" + std::to_string(pages * 4) + "k";
        if (::mount("kvdisk", disk.c_str(), "tmpfs", 0, options.c_str()) != 0)
            throw std::runtime_error("tmpfs mount failed");
        for (const auto& entry : fs::directory_iterator(dataDir()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), disk / entry.path().filename());
        for (const auto& [name, bytes] : files) s.write("disk/" + name, bytes);
    }
    ~TinyDiskRun() { ::umount2(disk.c_str(), MNT_DETACH); }
    void fill() const {
        int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string page(4096, 'f');
        while (::write(fd, page.data(), page.size()) > 0) {
        }
        ::close(fd);
    }
    void readOnly() const {
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            throw std::runtime_error("read-only remount failed");
    }
    // "shot NAME" lines write outside the disk, where s.shot finds them.
    RunResult go(std::string script) const {
        std::string withShots;
        std::size_t from = 0;
        while (from < script.size()) {
            std::size_t end = script.find('\n', from);
            std::string line = script.substr(from, end - from);
            if (line.rfind("shot ", 0) == 0) line = "shot " + (s.dir / line.substr(5)).string();
            withShots += line + "\n";
            from = end + 1;
        }
        s.write("test.script", withShots);
        RunResult r;
        r.status = runShell("cd '" + disk.string() + "' && " + timed(KV_HEADLESS) +
                            " ../test.script > ../run.out 2> ../run.err");
        r.err = s.read("run.err");
        return r;
    }
};

}  // namespace

TEST(MapBrowser, FailedSaveShowsAMessageAndKeepsEverything) {
    if (!privateMounts()) GTEST_SKIP() << "needs root and a private mount namespace";
    const std::string oldMap = mapText(16, 17, 1, {{{1, 1}, 56}}), oldIndex = records({"OLD MAP"});
    struct Case {
        const char* name;
        bool full;
        const char* line1;
    } cases[] = {{"full disk", true, "DISK FULL!"}, {"read-only folder", false, "CANNOT WRITE THE FILE!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TinyDiskRun run({{"manames.dat", oldIndex}, {"map1.dat", oldMap}});
        if (c.full) run.fill();
        else run.readOnly();
        // Replace map 1 with a painted map; then, once the message is gone, load
        // map 1 and name the map: the program is still running.
        auto r = run.go(enterEditor() + setBrush(2, 1) + cell(2, 2) + options() + describe("new") +
                        "shot before.png\n" + option(5) + disk(3) + overwrite(true) + "shot message.png\n" + at(5, 5) +
                        "shot after.png\n" + option(4) + disk(3) + "shot loaded.png\n" + describe("still running") +
                        "shot final.png\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.err.empty()) << r.err;
        auto message = run.s.shot("message.png");
        EXPECT_EQ(font().read(message, 68, 72, static_cast<int>(std::strlen(c.line1))), c.line1);
        EXPECT_EQ(font().read(message, 68, 78, 14), "MAP NOT SAVED.");
        auto before = run.s.shot("before.png"), after = run.s.shot("after.png"), loaded = run.s.shot("loaded.png");
        EXPECT_TRUE(sameView(after, before)) << "the map in memory is still on the screen";
        EXPECT_EQ(statusLine(after), fitDescription("NEW"));
        EXPECT_FALSE(sameView(loaded, before));
        EXPECT_EQ(statusLine(loaded), fitDescription("OLD MAP"));
        EXPECT_EQ(statusLine(run.s.shot("final.png")), fitDescription("STILL RUNNING"));
        EXPECT_EQ(run.s.read("disk/map1.dat"), oldMap);
        EXPECT_EQ(run.s.read("disk/manames.dat"), oldIndex);
        EXPECT_FALSE(run.s.exists("disk/map1.dat.new"));
    }
}

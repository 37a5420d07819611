// The editor's additions: undo and redo, strokes, fill, pick, keys and
// the wheel; and, under --classic, the classic behaviour instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "model/map_model.h"
#include "editor/hex_view.h"
#include "storage/map_file.h"
#include "scenario_support.h"

using namespace scenario;

namespace {

std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// Options, the second other button, then size button N and back to editing. As
// ScrollingStopsAtEachMapSizesBounds shows, buttons 1 to 4 give 16 x 17, 32 x 17, 16 x 34 and 32 x
// 34.
std::string resizeTo(int sizeButton) {
    return openOptions() + clickButton("other.but", 2) + clickButton("sizemap.but", sizeButton) + backToEditing();
}
// Loads the map in the first index row. After writeRingMap, that map is the ring.
std::string loadRow1() { return openOptions() + clickButton("other.but", 4) + clickButton("disk.but", 3) + backToEditing(); }
std::string describe(const std::string& text) {
    return openOptions() + clickButton("other.but", 1) + "type " + text + "\nkey enter\n" + backToEditing();
}
// Erase button 1 confirms the clear. AnUnreadableBoxStillAsksAndKeepsTheMap shows button 2 keeping
// the map.
std::string clearMapAsked() { return openOptions() + clickButton("other.but", 3) + clickButton("erase.but", 1) + backToEditing(); }

// Record n of the index, counted from 1. substr throws std::out_of_range when the index holds
// fewer than n - 1 records.
std::string record(const Scratch& s, int n) { return s.read("manames.dat").substr(static_cast<std::size_t>(n - 1) * 24, 24); }

// A 32 x 34 map of terrain 1 with a closed ring of terrain 3 on columns and
// rows 2 and 30, as map1.dat with its index record.
void writeRingMap(const Scratch& s) {
    HexMap map;
    map.cells.fill(ClearedCell);
    // Each i sets one cell on each of the four sides. The value 30 is terrain 3 at level 0, since
    // cells read as terrain times ten plus level (chooseBrush(4, 3) paints 43).
    for (int i = 2; i <= 30; ++i) map.at(i, 2) = map.at(i, 30) = map.at(2, i) = map.at(30, i) = 30;
    s.write("map1.dat", formatMapFile(32, 34, 4, map));
    // Exactly one 24-byte record, so countMaps sees one map and saves as new start at map2.dat.
    s.write("manames.dat", "RING                    ");
}

// The map cell under screen pixel (x, y) with the view at (1, 1), as the view's table says.
bool cellAt(int x, int y, int& column, int& row) {
    // Fourteen 20-pixel columns end at x 279.
    if (x > 279) return false;
    int i = x / 20;
    // Even pixel columns hold rows from y 0 to 179. Odd ones are shifted down 10 and cover 10 to
    // 189. For example, (25, 15) gives i = 1, row (15 - 10) / 20 + 1 = 1, column 2.
    if (i % 2 == 0) {
        if (y >= 180) return false;
        row = y / 20 + 1;
    } else {
        if (y < 10 || y >= 190) return false;
        row = (y - 10) / 20 + 1;
    }
    column = i + 1;
    return true;
}

}  // namespace

TEST(Editing, EachKindOfStepUndoesAndRedoes) {
    // Saved before the step, after it, after Ctrl+Z and after Ctrl+Y: the
    // undone map is the one before, the redone one the one after.
    struct Case {
        const char* name;
        std::string change;
        bool ringMap = false;
    } cases[] = {
        {"paint", click(25, 15)},
        {"stroke", "drag 5 5 200 150\n"},
        {"fill", "shift click 100 100\n", true},
        {"clear", clearMapAsked()},
        {"resize", resizeTo(4)},
        {"load", loadRow1(), true},
        {"description", describe("a new name")},
    };
    for (const auto& c : cases) {
        Scratch s;
        s.copyData();
        if (c.ringMap) writeRingMap(s);
        // A ring map already holds map1.dat, so the four saves go to maps 2 to 5.
        const int first = c.ringMap ? 2 : 1;
        std::string script = enterEditor() + chooseBrush(4, 3);
        // Fill needs the ring loaded before it. For the load case, loading the ring is the step
        // itself.
        if (c.ringMap && std::string(c.name) == "fill") script += loadRow1();
        // Each save as new takes the next number, so the saves in order are before, after, undone
        // and redone.
        script += click(45, 45) + describe("before") + saveAsNewMap() + c.change + saveAsNewMap() +
                  "key ctrl+z\n" + saveAsNewMap() + "key ctrl+y\n" + saveAsNewMap();
        auto r = s.run(script);
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        auto name = [&](int i) { return "map" + std::to_string(first + i) + ".dat"; };
        auto before = readSavedMap(s, name(0)), after = readSavedMap(s, name(1));
        auto undone = readSavedMap(s, name(2)), redone = readSavedMap(s, name(3));
        // The description step changes only the record, so a changed record counts as a change.
        EXPECT_TRUE(before.cells != after.cells || before.width != after.width || record(s, first) != record(s, first + 1))
            << c.name << ": the step changed nothing";
        EXPECT_EQ(undone.cells, before.cells) << c.name;
        // Size code and record are compared too, so resize and description must undo in full.
        EXPECT_EQ(undone.sizeCode, before.sizeCode) << c.name;
        EXPECT_EQ(record(s, first + 2), record(s, first)) << c.name;
        EXPECT_EQ(redone.cells, after.cells) << c.name;
        EXPECT_EQ(redone.sizeCode, after.sizeCode) << c.name;
        EXPECT_EQ(record(s, first + 3), record(s, first + 1)) << c.name;
    }
}

TEST(Editing, UndoRedrawsAndANewChangeDropsTheRedo) {
    Scratch s;
    s.copyData();
    // scrolled to (19, 26) on 32 x 34, then undoing the resize brings back
    // 16 x 17: the origin comes back inside it
    std::string script = enterEditor() + resizeTo(4) + repeat("key right\n", 9) + repeat("key down\n", 30) +
                         "key ctrl+z\nshot undone.png\n" + repeat("key up\n", 8) + "key left\n" + chooseBrush(2, 0) + click(0, 0) + "key ctrl+z\n" +
                         click(25, 15) + "key ctrl+y\nkey ctrl+y\n" + saveAsNewMap() + "key ctrl+z\nkey ctrl+z\nkey ctrl+z\n" +
                         saveAsNewMap();
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    // The label reads column then row. Undoing the resize to 16 x 17 pulls the origin from (19,
    // 26) back to (3, 9), the last origin that keeps the 14 x 9 view on the map.
    EXPECT_EQ(textAt(s.shot("undone.png"), 288, 52, 4), "0309");
    auto map = readSavedMap(s, "map1.dat");
    EXPECT_EQ(map.width, 16);
    EXPECT_EQ(map.at(1, 1), 10);  // undone, and the redo dropped by the later paint
    EXPECT_EQ(map.at(2, 1), 20);
    auto back = readSavedMap(s, "map2.dat");  // every step undone, and more: the start
    EXPECT_EQ(back.width, 16);
    for (int v : back.cells) ASSERT_EQ(v, 10);
}

TEST(Editing, StrokesPaintEveryHexOnTheirLine) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {{5, 5, 275, 175}, {270, 20, 10, 170}, {0, 100, 279, 100}, {150, 15, 150, 185}};
    for (auto c : cases) {
        Scratch s;
        s.copyData();
        auto r = s.run(enterEditor() + chooseBrush(5, 2) + "drag " + std::to_string(c.x1) + " " + std::to_string(c.y1) +
                       " " + std::to_string(c.x2) + " " + std::to_string(c.y2) + "\n" + saveAsNewMap());
        ASSERT_EQ(r.status, 0) << r.err;
        std::set<std::pair<int, int>> expected;
        // n is the longer side in pixels. Sampling four times per pixel keeps every hex the line
        // crosses.
        const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        for (int i = 0; i <= n * 4; ++i) {  // dense samples of the line
            int x = c.x1 + (c.x2 - c.x1) * i / (n * 4), y = c.y1 + (c.y2 - c.y1) * i / (n * 4), col, row;
            if (cellAt(x, y, col, row)) expected.insert({col, row});
        }
        auto map = readSavedMap(s, "map1.dat");
        // cellAt yields only columns 1 to 14 and rows 1 to 9, so the rest of the 16 x 17 map must
        // stay 10.
        for (int row = 1; row <= 17; ++row)
            for (int col = 1; col <= 16; ++col)
                EXPECT_EQ(map.at(col, row), expected.count({col, row}) ? 52 : 10)
                    << col << "," << row << " on " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
}

TEST(Editing, FillReachesTheWholeRegionBeyondTheView) {
    Scratch s;
    s.copyData();
    writeRingMap(s);
    auto r = s.run(enterEditor() + loadRow1() + chooseBrush(5, 6) + "shift click 100 100\n" + saveAsNewMap() +
                   chooseBrush(2, 0) + "shift click 0 0\n"  /* level stays 6 */ + saveAsNewMap());
    ASSERT_EQ(r.status, 0) << r.err;
    auto inside = readSavedMap(s, "map2.dat"), outside = readSavedMap(s, "map3.dat");
    for (int row = 1; row <= 34; ++row)
        for (int col = 1; col <= 32; ++col) {
            // The ring is columns 2 and 30 and rows 2 and 30 within 2 to 30. Cells strictly inside
            // it are within, and the rest, including row and column 1 and those past 30, are
            // outside.
            const bool ring = (col == 2 || col == 30 || row == 2 || row == 30) && col >= 2 && col <= 30 && row >= 2 && row <= 30;
            const bool within = col > 2 && col < 30 && row > 2 && row < 30;
            // (100, 100) is cell (6, 5), inside the ring, and (0, 0) is (1, 1), outside it. Each
            // fill covers its whole region of the 32 x 34 map, far beyond the 14 x 9 view, and
            // stops at the ring.
            ASSERT_EQ(inside.at(col, row), ring ? 30 : within ? 56 : 10) << col << "," << row;
            ASSERT_EQ(outside.at(col, row), ring ? 30 : within ? 56 : 26) << col << "," << row;
        }
}

TEST(Editing, CtrlClickPicksTheBrush) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + chooseBrush(4, 3) + click(25, 15) + chooseBrush(1, 0) + "ctrl click 25 15\n" +
                   "shot picked.png\n" + click(0, 0) + "mclick 45 45\n" + saveAsNewMap());
    ASSERT_EQ(r.status, 0) << r.err;
    auto map = readSavedMap(s, "map1.dat");
    // The Ctrl+click on (2, 1) took terrain 4 and level 3 back from the painted cell, so the click
    // at (0, 0) paints 43 on (1, 1).
    EXPECT_EQ(map.at(2, 1), 43);
    EXPECT_EQ(map.at(1, 1), 43);
    EXPECT_EQ(map.at(3, 3), 10);  // the middle button stays ignored
    // the previews show level 3 and terrain 4's button is lit
    auto shot = s.shot("picked.png");
    auto tiles = resourceWords("kvashape.ary");
    // Preview tiles are 212 apart in the resource, seven levels to a terrain. 3 * 212 is the first
    // terrain at level 3, drawn at (300, 60).
    EXPECT_TRUE(showsBlock(shot, 300, 60, tiles, 3 * 212, 20));
}

TEST(Editing, KeysAndWheelScrollAndChooseWithinTheBounds) {
    Scratch s;
    s.copyData();
    std::string script = enterEditor() + resizeTo(4) + repeat("key right\n", 12) + repeat("wheel down\n", 30) +
                         "shot far.png\n" + repeat("shift wheel up\n", 12) + repeat("key up\n", 3) + "shot back.png\n" +
                         repeat("wheel up\n", 30) + repeat("key left\n", 2) + "type 5\n" + repeat("type +\n", 8) +
                         click(0, 0) + "type 2\n" + repeat("type -\n", 9) + click(25, 15) + saveAsNewMap();
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    // Twelve right presses stop at column 19 (32 - 13) and thirty wheel steps at row 26 (34 - 8).
    EXPECT_EQ(textAt(s.shot("far.png"), 288, 52, 4), "1926");
    // Three up keys take the row from 26 to 23, and twelve Shift+wheel steps bring the column back
    // to 1.
    EXPECT_EQ(textAt(s.shot("back.png"), 288, 52, 4), "0123");
    auto map = readSavedMap(s, "map1.dat");
    // Digit keys choose the terrain, and + and - step the level within 0 to 6. So 5 then eight +
    // presses gives 56, and 2 then nine - presses gives 20.
    EXPECT_EQ(map.at(1, 1), 56);
    EXPECT_EQ(map.at(2, 1), 20);
}

TEST(Editing, KeysTypedWhileEditingNeverReachTheDescription) {
    for (bool classic : {false, true}) {
        Scratch s;
        s.copyData();
        auto r = s.run(enterEditor() + "type abc\nkey esc\n" + click(0, 0) + describe("x") + saveAsNewMap(),
                       classic ? "--classic" : "");
        ASSERT_EQ(r.status, 0) << r.err;
        // classic: the keys wait in the buffer and the entry reads them first
        EXPECT_EQ(record(s, 1), classic ? std::string(24, ' ') : "X" + std::string(23, ' ')) << classic;
    }
}

TEST(Editing, ClassicKeepsTheClassicEditLoop) {
    Scratch s;
    s.copyData();
    // a drag paints the hex under its press only; Ctrl + click and Shift +
    // click paint like any click; keys, the wheel and Ctrl+Z do nothing
    auto r = s.run(enterEditor() + chooseBrush(3, 1) + "drag 5 5 200 150\n" + "ctrl click 45 45\n" + "shift click 65 65\n" +
                       "key ctrl+z\nkey right\nwheel down\ntype 5\n" + "shot classic.png\n" + openOptions() +
                       clickButton("other.but", 1) + "key enter\n" + clickButton("other.but", 5) + clickButton("disk.but", 4) +
                       backToEditing(),
                   "--classic");
    ASSERT_EQ(r.status, 0) << r.err;
    // The origin label still reads 0101, so neither the right key nor the wheel scrolled.
    EXPECT_EQ(textAt(s.shot("classic.png"), 288, 52, 4), "0101");
    auto map = readSavedMap(s, "map1.dat");
    // The drag's press at (5, 5) is (1, 1), (45, 45) is (3, 3) and (65, 65) is (4, 3). Ctrl+Z left
    // all three painted, and typing 5 left the brush at 31.
    std::set<std::pair<int, int>> painted = {{1, 1}, {3, 3}, {4, 3}};
    for (int row = 1; row <= 17; ++row)
        for (int col = 1; col <= 16; ++col)
            EXPECT_EQ(map.at(col, row), painted.count({col, row}) ? 31 : 10) << col << "," << row;
}

TEST(Editing, TwentyThousandWholeMapFillsStayWithinTheHistoryBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory hides the history's";
#else
    Scratch s;
    s.copyData();
    // 20,000 fills alternate terrains 2 and 3 over the whole 32 x 34 map, and each fill changes
    // every cell.
    std::string fills = repeat(chooseBrush(2, 0) + "shift click 100 100\n" + chooseBrush(3, 0) + "shift click 100 100\n", 10000);
    s.write("fills.script", enterEditor() + resizeTo(4) + fills + "key ctrl+z\n" + saveAsNewMap());
    // GNU time's %M writes the run's peak resident set size in KiB to peak.txt.
    int status = runShell("cd '" + s.dir.string() + "' && /usr/bin/time -f %M -o peak.txt " + std::string(KV_HEADLESS) +
                      " fills.script > /dev/null 2> run.err");
    ASSERT_EQ(status, 0) << s.read("run.err");
    long peakKiB = std::atol(s.read("peak.txt").c_str());
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, 96 * 1024) << "peak resident KiB";
    // the newest steps are kept: the last fill undoes to the one before
    auto map = readSavedMap(s, "map1.dat");
    EXPECT_EQ(map.width, 32);
    // The last fill painted 30. One undo brings back the previous fill's 20 at both corners.
    EXPECT_EQ(map.at(1, 1), 20);
    EXPECT_EQ(map.at(32, 34), 20);
#endif
}

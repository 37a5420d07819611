// The map tools through the runner: brushes, the selection with copy, cut and
// paste (mirrored and turned), symmetry, the minimap's click, the help screen
// and a stroke from the gap between hexes; and, under --classic, the classic
// editor instead.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "editor/hex_fill.h"
#include "editor/minimap.h"
#include "model/map_generator.h"
#include "model/map_model.h"
#include "scenario_support.h"
#include "storage/map_file.h"

namespace {

using namespace scenario;
using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

// The middle of map cell (column, row) on the screen, with the view at (1, 1).
std::string at(int column, int row) {
    // Map cells are 20 pixels apart and even columns sit 10 pixels lower, so cell (2, 1) gives "30
    // 20" and cell (1, 1) gives "10 10".
    return std::to_string((column - 1) * 20 + 10) + " " + std::to_string((row - 1) * 20 + (column % 2 == 0 ? 10 : 0) + 10);
}
std::string clickCell(int column, int row) { return "click " + at(column, row) + "\n"; }
// This is the same point as at(), but the x sent with the mouse command is doubled while y is not,
// so cell (7, 2) becomes "mouse 260 30".
std::string pointAt(int column, int row) {
    return "mouse " + std::to_string(((column - 1) * 20 + 10) * 2) + " " +
           std::to_string((row - 1) * 20 + (column % 2 == 0 ? 10 : 0) + 10) + "\n";
}
std::string selectCells(int c1, int r1, int c2, int r2) { return "alt drag " + at(c1, r1) + " " + at(c2, r2) + "\n"; }
std::string resizeTo(int sizeButton) {
    // Size buttons 1 to 4 give 16x17, 32x17, 16x34 and 32x34 maps, as the width and height pairs
    // in these tests record.
    return openOptions() + clickButton("other.but", 2) + clickButton("sizemap.but", sizeButton) + backToEditing();
}

// Neighbours as the fill sees them.
bool neighbours(Cell a, Cell b) {
    // The 100 by 100 bounds keep the map edge from hiding any neighbour of the small cells these
    // tests compare.
    bool found = false;
    forEachNeighbour(a.first, a.second, 100, 100, [&](int c, int r) { found |= c == b.first && r == b.second; });
    return found;
}

// The hexes within `radius` steps of a hex, inside the map.
Cells ring(Cell centre, int radius, int width, int height) {
    // Each step grows from a copy, so hexes added in a step are only expanded on the next one.
    // Radius 0 gives the centre alone, 1 gives up to 7 hexes and 2 up to 19, with fewer where the
    // map edge clips them.
    Cells cells{centre};
    for (int step = 0; step < radius; ++step) {
        Cells next = cells;
        for (Cell c : cells) forEachNeighbour(c.first, c.second, width, height, [&](int nc, int nr) { next.insert({nc, nr}); });
        cells = next;
    }
    return cells;
}

// The cells of a saved map that hold something other than the cleared hex.
std::map<Cell, int> painted(const Scratch& s, const std::string& file) {
    // std::map orders by column, then by row, so the first entry is the topmost painted hex of the
    // leftmost column.
    std::map<Cell, int> cells;
    auto map = readSavedMap(s, file);
    for (int row = 1; row <= map.height; ++row)
        for (int column = 1; column <= map.width; ++column)
            if (map.at(column, row) != ClearedCell) cells[{column, row}] = map.at(column, row);
    return cells;
}

Cells keys(const std::map<Cell, int>& cells) {
    Cells out;
    for (const auto& [cell, code] : cells) out.insert(cell);
    return out;
}

// Each run gets a fresh scratch folder with the data copied in and starts from the editor. EXPECT
// rather than ASSERT lets the caller still inspect what was saved after a failed run.
struct EditorRun {
    Scratch s;
    RunResult result;
    explicit EditorRun(const std::string& script, const std::string& switches = "") {
        s.copyData();
        result = s.run(enterEditor() + script, switches);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.err.empty()) << result.err;
    }
};

// Six hexes with codes of their own: columns 3..4, rows 2..4.
const std::map<Cell, int> Pattern = {{{3, 2}, 21}, {{3, 3}, 32}, {{3, 4}, 43}, {{4, 2}, 54}, {{4, 3}, 25}, {{4, 4}, 36}};
// The brush of a terrain and level, whatever level it had.
std::string setBrush(int terrain, int level) {
    // Codes are terrain times ten plus level, so 21 is terrain 2 at level 1. Button 11 is pressed
    // six times before the button-10 presses, so each hex's level counts from the same start;
    // chooseBrush does not do this.
    std::string script = clickButton("edit.but", terrain + 4);
    for (int i = 0; i < 6; ++i) script += clickButton("edit.but", 11);
    for (int i = 0; i < level; ++i) script += clickButton("edit.but", 10);
    return script;
}
std::string paintPattern() {
    std::string script;
    // Iterates Pattern in cell order and sets the brush for each hex before clicking it.
    for (const auto& [cell, code] : Pattern) script += setBrush(code / 10, code % 10) + clickCell(cell.first, cell.second);
    return script;
}

// Every pair of pasted hexes are neighbours exactly when their sources were.
void expectShapeKept(const std::map<Cell, int>& pasted) {
    // Inverting Pattern by code works because its six codes are distinct. The pairs include each
    // hex with itself.
    std::map<int, Cell> sourceOf;
    for (const auto& [cell, code] : Pattern) sourceOf[code] = cell;
    // A size mismatch stops the check here, before codes that are missing from Pattern can be
    // looked up.
    ASSERT_EQ(pasted.size(), Pattern.size());
    for (const auto& [a, codeA] : pasted)
        for (const auto& [b, codeB] : pasted) {
            ASSERT_TRUE(sourceOf.count(codeA) && sourceOf.count(codeB));
            EXPECT_EQ(neighbours(a, b), neighbours(sourceOf[codeA], sourceOf[codeB])) << codeA << " and " << codeB;
        }
}

// The first argument is taken by value. A hex is dropped only if it still holds the very code
// Pattern put there, so a pasted hex that overwrote the source with a different code stays in the
// result.
std::map<Cell, int> without(std::map<Cell, int> cells, const std::map<Cell, int>& gone) {
    for (const auto& [cell, code] : gone)
        if (cells.count(cell) && cells[cell] == code) cells.erase(cell);
    return cells;
}

}  // namespace

TEST(MapTools, BrushesPaintTheirRingsAsOneStep) {
    struct Case {
        const char* name;
        int sizeButton, width, height, grow;
        Cell cell;
    } cases[] = {
        {"7 in the middle", 1, 16, 17, 1, {8, 5}},
        {"19 in the middle", 4, 32, 34, 2, {7, 5}},
        {"19 in the corner", 1, 16, 17, 2, {1, 1}},
        {"7 at an even column's top", 4, 32, 34, 1, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // grow is the number of ']' presses. The map is saved after the single click and again
        // after one Ctrl+Z, giving map1.dat and map2.dat.
        EditorRun run(resizeTo(c.sizeButton) + chooseBrush(3, 1) + "type " + std::string(static_cast<std::size_t>(c.grow), ']') +
                "\n" + clickCell(c.cell.first, c.cell.second) + saveAsNewMap() + "key ctrl+z\n" + saveAsNewMap());
        // The result is compared against ring() clipped to the map, so the corner case at (1, 1)
        // expects fewer than 19 hexes.
        EXPECT_EQ(keys(painted(run.s, "map1.dat")), ring(c.cell, c.grow, c.width, c.height));
        // Every hex of the ring carries code 31 from chooseBrush(3, 1).
        for (const auto& [cell, code] : painted(run.s, "map1.dat")) EXPECT_EQ(code, 31);
        EXPECT_TRUE(painted(run.s, "map2.dat").empty()) << "one Ctrl+Z takes the whole brush back";
    }
}

TEST(MapTools, ACopyPastesAtEitherParityMirroredOrTurnedKeepingItsShape) {
    struct Case {
        const char* name;
        std::string keys;  // while the copy is held
        Cell target;
    } cases[] = {
        {"same parity", "", {7, 2}},
        {"other parity", "", {8, 2}},
        {"mirrored left to right", "type h\n", {8, 6}},
        {"mirrored top to bottom", "type V\n", {7, 6}},
        {"turned half round", "type r\n", {10, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer moves to the target before the preview shot and the placing click. map1.dat
        // holds the source plus the paste, and map2.dat holds the state after the undo.
        EditorRun run(paintPattern() + selectCells(3, 2, 4, 4) + "key ctrl+c\nkey ctrl+v\n" + c.keys + pointAt(c.target.first, c.target.second) +
                "shot preview.png\n" + clickCell(c.target.first, c.target.second) + saveAsNewMap() + "key ctrl+z\n" +
                saveAsNewMap());
        // Removing the untouched source leaves just the six pasted hexes for the shape check.
        auto pasted = without(painted(run.s, "map1.dat"), Pattern);
        expectShapeKept(pasted);
        EXPECT_EQ(painted(run.s, "map2.dat"), Pattern) << "one Ctrl+Z takes the paste back";
        // Only the pastes that are neither mirrored nor turned pin a position: their first hex in
        // cell order must come from (3, 2), the copy's top-left.
        if (c.keys.empty()) {
            EXPECT_EQ(pasted.begin()->first, c.target) << "the copy's top-left hex lands under the pointer";
        }
    }
}

TEST(MapTools, CutAndDeleteClearTheSelectionAsOneStep) {
    // Cuts (3,2)..(4,3) and undoes it, deletes (4,3)..(4,4), then presses Esc and pastes at (10,
    // 6), saving after each of these four steps.
    EditorRun run(paintPattern() + selectCells(3, 2, 4, 3) + "key ctrl+x\n" + saveAsNewMap() + "key ctrl+z\n" + saveAsNewMap() +
            selectCells(4, 3, 4, 4) + "key delete\n" + saveAsNewMap() + "key esc\nkey ctrl+v\n" + pointAt(10, 6) +
            clickCell(10, 6) + saveAsNewMap());
    // Only the two hexes outside the cut's four remain.
    EXPECT_EQ(painted(run.s, "map1.dat"), (std::map<Cell, int>{{{3, 4}, 43}, {{4, 4}, 36}}));
    EXPECT_EQ(painted(run.s, "map2.dat"), Pattern);
    auto deleted = Pattern;
    deleted.erase({4, 3});
    deleted.erase({4, 4});
    EXPECT_EQ(painted(run.s, "map3.dat"), deleted);
    // the cut is still the copy: four hexes of it at (10, 6)
    EXPECT_EQ(without(painted(run.s, "map4.dat"), deleted).size(), 4u);
}

TEST(MapTools, TheCopyOutlivesALoad) {
    // an empty map 1, the pattern as map 2, copy it, load map 1, paste, save as map 3
    EditorRun run(saveAsNewMap() + paintPattern() + saveAsNewMap() + selectCells(3, 2, 4, 4) + "key ctrl+c\n" + openOptions() +
            clickButton("other.but", 4) + clickButton("disk.but", 3) + backToEditing() + "key ctrl+v\n" + pointAt(3, 2) +
            clickCell(3, 2) + saveAsNewMap());
    // Map 1 was saved before any painting, so the loaded map starts empty and map3.dat holds
    // nothing but the paste at the copy's own place.
    EXPECT_TRUE(painted(run.s, "map1.dat").empty());
    EXPECT_EQ(painted(run.s, "map3.dat"), Pattern);
}

TEST(MapTools, SymmetryPutsEveryPaintFillAndPasteOnThePartners) {
    struct Case {
        int sizeButton, presses;
        Cells partnersOf21, partnersOf41;  // the hex (2, 1), the hex (4, 1), and their partners
    } cases[] = {
        {1, 1, {{2, 1}, {15, 17}}, {{4, 1}, {13, 17}}},
        {1, 2, {{2, 1}, {14, 1}}, {{4, 1}, {12, 1}}},
        {1, 3, {{2, 1}, {2, 16}}, {{4, 1}, {4, 16}}},
        {1, 4, {{2, 1}, {14, 1}, {2, 16}, {14, 16}}, {{4, 1}, {12, 1}, {4, 16}, {12, 16}}},
        {4, 1, {{2, 1}, {31, 34}}, {{4, 1}, {29, 34}}},
        {4, 2, {{2, 1}, {30, 1}}, {{4, 1}, {28, 1}}},
        {4, 3, {{2, 1}, {2, 33}}, {{4, 1}, {4, 33}}},
        {4, 4, {{2, 1}, {30, 1}, {2, 33}, {30, 33}}, {{4, 1}, {28, 1}, {4, 33}, {28, 33}}},
    };
    // The number of M presses picks the partners. On the 16x17 map, one press pairs (2, 1) with
    // (15, 17), two with (14, 1), three with (2, 16), and four with all three of those.
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.sizeButton) + ", M pressed " + std::to_string(c.presses) + " times");
        // a paint, then a fill of each painted hex's one-hex region, then a paste
        EditorRun run(resizeTo(c.sizeButton) + "type " + std::string(static_cast<std::size_t>(c.presses), 'm') + "\n" +
                setBrush(2, 0) + clickCell(2, 1) + saveAsNewMap() + setBrush(3, 0) + "shift click " + at(2, 1) + "\n" +
                saveAsNewMap() + selectCells(2, 1, 2, 1) + "key ctrl+c\nkey ctrl+v\n" + pointAt(4, 1) + clickCell(4, 1) +
                saveAsNewMap());
        auto painted1 = painted(run.s, "map1.dat"), painted2 = painted(run.s, "map2.dat"), painted3 = painted(run.s, "map3.dat");
        // Each partner of (2, 1) is painted by the one click and refilled with code 30 by the
        // shift-click. The paste at (4, 1) then adds the partners of (4, 1) as well.
        EXPECT_EQ(keys(painted1), c.partnersOf21);
        EXPECT_EQ(keys(painted2), c.partnersOf21);
        for (const auto& [cell, code] : painted2) EXPECT_EQ(code, 30) << "filled";
        Cells both = c.partnersOf21;
        both.insert(c.partnersOf41.begin(), c.partnersOf41.end());
        EXPECT_EQ(keys(painted3), both);
    }
}

TEST(MapTools, AClickOnTheMinimapBringsTheViewThere) {
    struct Case {
        int sizeButton;
        Cell cell;
        const char* origin;
    } cases[] = {
        {1, {1, 1}, "0101"},  {1, {8, 9}, "0105"},   {1, {16, 17}, "0309"},
        {2, {1, 1}, "0101"},  {2, {16, 9}, "0905"},  {2, {32, 17}, "1909"},
        {3, {1, 1}, "0101"},  {3, {8, 17}, "0113"},  {3, {16, 34}, "0326"},
        {4, {32, 1}, "1901"}, {4, {16, 17}, "0913"}, {4, {32, 34}, "1926"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.sizeButton) + " at " + std::to_string(c.cell.first) + "," + std::to_string(c.cell.second));
        int columns, rows, x0, y0;
        ASSERT_TRUE(minimapLayout(c.sizeButton, columns, rows, x0, y0));
        // Aims one pixel inside the cell's 4x4 minimap block, which is 2 pixels lower for even
        // columns. On size 1, with x0 108 and y0 39, cell (1, 1) is clicked at (109, 40).
        const int x = x0 + 4 * (c.cell.first - 1) + 1, y = y0 + 4 * (c.cell.second - 1) + (c.cell.first % 2 == 0 ? 2 : 0) + 1;
        const std::string script = resizeTo(c.sizeButton) + openOptions() + clickButton("other.but", 7) + "click " +
                                   std::to_string(x) + " " + std::to_string(y) + "\n" + backToEditing() + "shot view.png\n";
        EditorRun run(script);
        // The four digits at (288, 52) are the view origin's column and row, two digits each, so
        // "0105" means column 1, row 5.
        EXPECT_EQ(textAt(run.s.shot("view.png"), 288, 52, 4), c.origin);
        EditorRun classic(script, "--classic");
        EXPECT_EQ(textAt(classic.s.shot("view.png"), 288, 52, 4), "0101") << "the classic minimap only returns";
    }
}

TEST(MapTools, TheHelpScreenListsTheKeysAndReturnsToTheEditorAsItWas) {
    for (const char* open : {"key f1\n", "type ?\n"})
        for (const char* close : {"key esc\n", "type x\n", "click 100 100\n"}) {
            SCOPED_TRACE(std::string(open) + close);
            // The selection is made first, so the before and after shots also compare how it is
            // drawn.
            EditorRun run(paintPattern() + selectCells(3, 2, 4, 4) + "shot before.png\n" + open + "shot help.png\n" + close +
                    "shot after.png\n" + saveAsNewMap());
            auto help = run.s.shot("help.png");
            EXPECT_EQ(textAt(help, 12, 18, 17), "KEYS AND GESTURES");
            EXPECT_EQ(run.s.shot("before.png").pixels, run.s.shot("after.png").pixels);
            EXPECT_EQ(painted(run.s, "map1.dat"), Pattern) << "the closing click paints nothing";
        }
    // Under --classic, F1 changes nothing on screen.
    EditorRun classic("shot before.png\nkey f1\nshot after.png\n", "--classic");
    EXPECT_EQ(classic.s.shot("before.png").pixels, classic.s.shot("after.png").pixels);
}

TEST(MapTools, AStrokeFromTheGapPaintsFromItsFirstHex) {
    // (25, 5) lies above map column 2, which starts 10 pixels down
    EditorRun run(chooseBrush(2, 0) + "drag 25 5 25 45\n" + saveAsNewMap());
    EXPECT_EQ(keys(painted(run.s, "map1.dat")), (Cells{{2, 1}, {2, 2}}));
    EditorRun classic(chooseBrush(2, 0) + "drag 25 5 25 45\n" + saveAsNewMap(), "--classic");
    EXPECT_TRUE(painted(classic.s, "map1.dat").empty());
}

TEST(MapTools, ClassicHasNoBrushSelectionPasteOrSymmetry) {
    // each press paints the one hex under it; the keys wait unread
    EditorRun classic(chooseBrush(3, 1) + "type ]]m\n" + clickCell(8, 5) + selectCells(3, 2, 4, 4) + "key ctrl+c\nkey ctrl+v\n" +
                    clickCell(10, 3) + openOptions() + clickButton("other.but", 1) + "key enter\n" + clickButton("other.but", 5) +
                    clickButton("disk.but", 4) + backToEditing(),
                "--classic");
    // The alt drag paints only its starting hex (3, 2), and the click meant to place the paste
    // paints only (10, 3).
    EXPECT_EQ(keys(painted(classic.s, "map1.dat")), (Cells{{8, 5}, {3, 2}, {10, 3}}));
}

TEST(MapTools, CtrlGPutsAGeneratedMapInPlaceAsOneStep) {
    for (int sizeButton : {1, 4}) {
        SCOPED_TRACE(sizeButton);
        EditorRun run(resizeTo(sizeButton) + "key ctrl+g\n" + saveAsNewMap() + "key ctrl+z\n" + saveAsNewMap());
        const std::string index = run.s.read("manames.dat");
        // manames.dat holds one 24-byte description per saved map, so two saves give 48 bytes.
        ASSERT_EQ(index.size(), 48u);
        // the description names the seed, and the seed makes the same map again
        const std::string described = index.substr(0, 24);
        ASSERT_EQ(described.rfind("GENERATED SEED ", 0), 0u) << described;
        // "GENERATED SEED " is 15 characters, so the number starts at offset 15, and stoull stops
        // at the padding spaces.
        const auto seed = std::stoull(described.substr(15));
        // Regenerating from the size and the seed must reproduce map1.dat byte for byte.
        EXPECT_EQ(run.s.read("map1.dat"), formatMapFile(generateMap(static_cast<std::int16_t>(sizeButton), seed)));
        EXPECT_TRUE(painted(run.s, "map2.dat").empty()) << "Ctrl+Z brings the previous map back";
        EXPECT_EQ(index.substr(24), std::string(24, ' '));
    }
    // Classic ignores Ctrl+G, so the map saved afterwards stays empty.
    EditorRun classic("key ctrl+g\n" + openOptions() + clickButton("other.but", 5) + clickButton("disk.but", 4) + backToEditing(),
                      "--classic");
    EXPECT_TRUE(painted(classic.s, "map1.dat").empty());
}

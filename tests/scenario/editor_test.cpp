// The edit loop: painting by the view's click table, scrolling within the map's
// bounds, the brush and its previews, and the hand-over to the options panel.
#include <gtest/gtest.h>

#include <set>

#include "kit/CHKBTPRSN.h"
#include "scenario_support.h"

using namespace scenario;

namespace {

std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

std::string resizeTo(int sizeButton) { return openOptions() + clickButton("other.but", 2) + clickButton("sizemap.but", sizeButton) + backToEditing(); }

}  // namespace

TEST(Editor, ClicksPaintTheCellsOfTheViewsTable) {
    Scratch s;
    s.copyData();
    std::string script = enterEditor() + chooseBrush(2, 5);
    // (25, 5) falls in the shifted column's top gap, (15, 185) below the unshifted column's last
    // row, and (280, 100) right of the view. None of these three paints. (0, 0) gives (1, 1) and
    // (279, 100) gives (14, 5).
    for (auto [x, y] : {std::pair{25, 15}, {25, 5}, {15, 185}, {35, 185}, {0, 0}, {279, 100}, {280, 100}})
        script += click(x, y);
    script += saveAsNewMap();
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto map = readSavedMap(s, "map1.dat");
    ASSERT_EQ(map.width, 16);
    std::set<std::pair<int, int>> painted = {{2, 1}, {2, 9}, {1, 1}, {14, 5}};
    for (int row = 1; row <= 17; ++row)
        for (int col = 1; col <= 16; ++col)
            EXPECT_EQ(map.at(col, row), painted.count({col, row}) ? 25 : 10) << col << "," << row;
}

TEST(Editor, ScrollingStopsAtEachMapSizesBounds) {
    // Scrolled as far right and down as possible, the view's bottom-right cell is
    // the map's last cell; scrolled back, its top-left cell is (1, 1).
    struct Case {
        int sizeButton, width, height;
    } cases[] = {{1, 16, 17}, {2, 32, 17}, {3, 16, 34}, {4, 32, 34}};
    for (auto c : cases) {
        Scratch s;
        s.copyData();
        std::string script = enterEditor() + resizeTo(c.sizeButton) + chooseBrush(5, 6);
        // Edit buttons 3 and 4 move right and down. 12 and 30 presses exceed the range of any of
        // the four sizes, so the view ends at its bound.
        script += repeat(clickButton("edit.but", 3), 12) + repeat(clickButton("edit.but", 4), 30);
        // (279, 189) is the view's bottom-right cell, column 14 and row (189 - 10) / 20 + 1 = 9.
        // (0, 0) lies 13 columns left of it and 8 rows up.
        script += click(279, 189) + click(0, 0);
        // Buttons 2 and 1 move left and up, back to the origin (1, 1).
        script += repeat(clickButton("edit.but", 2), 12) + repeat(clickButton("edit.but", 1), 30);
        script += chooseBrush(4, 0) + click(0, 0) + saveAsNewMap();
        auto r = s.run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        auto map = readSavedMap(s, "map1.dat");
        ASSERT_EQ(map.width, c.width);
        ASSERT_EQ(map.height, c.height);
        EXPECT_EQ(map.at(c.width, c.height), 56) << c.sizeButton;
        EXPECT_EQ(map.at(c.width - 13, c.height - 8), 56) << c.sizeButton;
        EXPECT_EQ(map.at(1, 1), 46) << c.sizeButton;
    }
}

TEST(Editor, OriginLabelAndDescriptionFollowTheView) {
    Scratch s;
    s.copyData();
    std::string script = enterEditor() + resizeTo(4) + "shot start.png\n";
    script += repeat(clickButton("edit.but", 3), 3) + repeat(clickButton("edit.but", 4), 2) + "shot moved.png\n";
    script += clickButton("edit.but", 2) + clickButton("edit.but", 2) + clickButton("edit.but", 2) +
              clickButton("edit.but", 2) + "shot back.png\n";
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(textAt(s.shot("start.png"), 288, 52, 4), "0101");
    // Three right presses at two columns each give column 7, and two down presses at one row each
    // give row 3.
    EXPECT_EQ(textAt(s.shot("moved.png"), 288, 52, 4), "0703");
    EXPECT_EQ(textAt(s.shot("back.png"), 288, 52, 4), "0103");  // a refused move still redraws
    // The description field at (93, 192) shows 24 blanks for the new map.
    EXPECT_EQ(textAt(s.shot("start.png"), 93, 192, 24), std::string(24, ' '));
}

TEST(Editor, PreviewsShowTheBrushLevelAndOneTerrainIsLit) {
    Scratch s;
    s.copyData();
    auto edit = buttonTable("edit.but");
    std::string script = enterEditor() + "shot start.png\n" + chooseBrush(3, 0) + chooseBrush(5, 0) +
                         repeat(clickButton("edit.but", 10), 9) + "shot top.png\n" +
                         repeat(clickButton("edit.but", 11), 2) + "shot down.png\n";
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto tiles = resourceWords("kvashape.ary");
    // Five previews sit at x 300, 20 pixels apart from y 60. Each shows terrain t at the brush
    // level, seven tiles to a terrain, and the fifth block is 21 rows tall.
    auto previewsAt = [&](const IndexedPicture& shot, int level) {
        for (int t = 0; t < 5; ++t)
            if (!showsBlock(shot, 300, 60 + 20 * t, tiles, static_cast<std::size_t>(t * 7 + level) * 212,
                            t < 4 ? 20 : 21))
                return false;
        return true;
    };
    EXPECT_TRUE(previewsAt(s.shot("start.png"), 0));
    EXPECT_TRUE(previewsAt(s.shot("top.png"), 6));  // level up stops at 6
    // Button 10 raises the level and button 11 lowers it, so two presses take 6 to 4.
    EXPECT_TRUE(previewsAt(s.shot("down.png"), 4));
    auto lit = [&](const IndexedPicture& shot, int button) {
        ButtonTable t(edit);
        // A button's state is read just inside its top-left corner. The lit terrain button shows 2
        // and the others 62.
        return shot.pixels[(buttonTop(t, button) + 1) * 320 + buttonLeft(t, button) + 1];
    };
    auto start = s.shot("start.png"), top = s.shot("top.png");
    // Buttons 5 to 9 are terrains 1 to 5. Terrain 1 is lit at the start, and after chooseBrush(5,
    // 0) only button 9 is.
    EXPECT_EQ(lit(start, 5), 2);
    for (int b = 6; b <= 9; ++b) EXPECT_EQ(lit(start, b), 62) << b;
    for (int b = 5; b <= 8; ++b) EXPECT_EQ(lit(top, b), 62) << b;
    EXPECT_EQ(lit(top, 9), 2);
}

TEST(Editor, PanelGapsAndTheMiddleButtonChangeNothing) {
    Scratch s;
    s.copyData();
    // The middle click paints nothing, and the right click at (300, 2) lands on no panel button.
    std::string script = enterEditor() + chooseBrush(4, 3) + "mclick 25 15\n" + "rclick 300 2\n" + "shot a.png\n";
    // a right click paints like a left click
    script += "rclick 45 45\n" + saveAsNewMap();
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto map = readSavedMap(s, "map1.dat");
    for (int row = 1; row <= 17; ++row)
        for (int col = 1; col <= 16; ++col)
            EXPECT_EQ(map.at(col, row), (col == 3 && row == 3) ? 43 : 10) << col << "," << row;
}

TEST(Editor, OptionsPanelHandsBackWithHighlightAndLabels) {
    Scratch s;
    s.copyData();
    auto edit = buttonTable("edit.but");
    std::string script = enterEditor() + chooseBrush(2, 0) + clickButton("edit.but", 4) + "shot before.png\n" +
                         openOptions() + "shot options.png\n" + backToEditing() + "shot after.png\n";
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto before = s.shot("before.png"), options = s.shot("options.png"), after = s.shot("after.png");
    // Returning from options redraws the editor exactly, pixel for pixel.
    EXPECT_EQ(before.pixels, after.pixels);
    auto panel = resourceWords("omenu.ary");
    EXPECT_TRUE(showsBlock(options, 280, 0, panel, 0));
    // The down press moved the origin to row 2, and the options panel kept it.
    EXPECT_EQ(textAt(after, 288, 52, 4), "0102");
}

TEST(Editor, FrameClosesTheViewsEdges) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + "shot editor.png\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto shot = s.shot("editor.png");
    auto small = resourceWords("smallend.ary");
    // the notches above the shifted columns hold the small end pieces, covered
    // only where the tiles below them reach up
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(showsBlock(shot, 20 + 40 * k, 0, small, 0, 10)) << k;
    auto large = resourceWords("largeend.ary");
    // The image starts two words into the resource, one byte per pixel and 280 per row.
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(large.data() + 2);
    // the view is drawn after the frame: the last tiles keep what they reach
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 280; ++x) {
            // The last tiles are drawn over the frame down to row 180 in unshifted columns and row
            // 190 in shifted ones. So only non-zero frame pixels below those rows are compared.
            int tileReach = (x / 20) % 2 == 0 ? 181 : 191;
            if (pixels[y * 280 + x] != 0 && 180 + y >= tileReach) {
                ASSERT_EQ(shot.pixels[(180 + y) * 320 + x], pixels[y * 280 + x]) << x << "," << y;
            }
        }
}

TEST(Editor, AnUnreadableBoxStillAsksAndKeepsTheMap) {
    // The clear-map box has gone missing after start-up's check: the question is
    // asked in a plain box, its buttons still answer, and the program goes on.
    Scratch s;
    s.copyData();
    std::string list = s.read("files.lst"), kept;
    // Rebuilds files.lst without any line naming cmap.box and keeps every other line as it was,
    // including a last line that has no newline.
    for (std::size_t pos = 0; pos < list.size();) {
        auto end = list.find('\n', pos);
        std::string line = list.substr(pos, end == std::string::npos ? std::string::npos : end - pos + 1);
        if (line.find("cmap.box") == std::string::npos) kept += line;
        pos = end == std::string::npos ? list.size() : end + 1;
    }
    s.write("files.lst", kept);
    std::filesystem::remove(s.path("cmap.box"));
    // Erase button 2 declines and the save keeps the painted 41 in map1.dat. Button 1 confirms,
    // and the second save writes the cleared map to map2.dat.
    std::string script = enterEditor() + chooseBrush(4, 1) + click(0, 0) + openOptions() + clickButton("other.but", 3) +
                         "shot plain.png\n" + clickButton("erase.but", 2) + clickButton("other.but", 5) +
                         clickButton("disk.but", 4) + clickButton("other.but", 3) + clickButton("erase.but", 1) +
                         clickButton("other.but", 5) + clickButton("disk.but", 4);
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The plain box counts as no error, so nothing reaches standard error.
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(textAt(s.shot("plain.png"), 66, 54, 14), "CLEAR THE MAP?");
    EXPECT_EQ(readSavedMap(s, "map1.dat").at(1, 1), 41);
    EXPECT_EQ(readSavedMap(s, "map2.dat").at(1, 1), 10);
}

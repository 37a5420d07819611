// The options panel: resize, clear, credits, minimap and quit.
#include <gtest/gtest.h>

#include "editor/minimap.h"
#include "kit/CHKBTPRSN.h"
#include "scenario_support.h"

using namespace scenario;

namespace {

// Takes screen coordinates, not map cells.
std::string click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Paints cells (2,1), (5,5) and (14,9) with terrain 3 level 2.
std::string paintSome() { return chooseBrush(3, 2) + click(25, 15) + click(85, 85) + click(265, 185); }

// Terrain times ten plus level, matching paintSome's chooseBrush(3, 2).
int paintedCode() { return 32; }

}  // namespace

TEST(Options, ResizeClearsExactlyTheNewArea) {
    struct Case {
        int button, width, height;
    } cases[] = {{1, 16, 17}, {2, 32, 17}, {3, 16, 34}, {4, 32, 34}};
    for (auto c : cases) {
        Scratch s;
        s.copyData();
        // Resizes to 32x34 first so all three painted cells fit, paints them and names the map
        // "painted". It then resizes to the case's size and saves without returning to editing.
        std::string script = enterEditor() + openOptions() + clickButton("other.but", 2) + clickButton("sizemap.but", 4) +
                             backToEditing() + paintSome() + openOptions() + clickButton("other.but", 1) +
                             "type painted\nkey enter\n" + clickButton("other.but", 2) +
                             clickButton("sizemap.but", c.button) + clickButton("other.but", 5) +
                             clickButton("disk.but", 4);
        auto r = s.run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        auto map = readSavedMap(s, "map1.dat");
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.sizeCode, c.button);
        // 10 is the cleared hex. Every cell must hold it and the description must be blank
        // padding, so a resize discards both.
        for (int code : map.cells) ASSERT_EQ(code, 10) << c.button;
        EXPECT_EQ(s.read("manames.dat"), std::string(24, ' ')) << c.button;
    }
}

TEST(Options, CancellingTheResizeOrDecliningTheClearKeepsTheMap) {
    Scratch s;
    s.copyData();
    // sizemap button 5 backs out without resizing. The clear question then gets a stray left click
    // at (0, 0) and a middle click before erase button 2 declines. Map 1 is saved after declining,
    // and map 2 after erase button 1 accepts.
    std::string script = enterEditor() + paintSome() + openOptions() + "shot before.png\n" +
                         clickButton("other.but", 2) + clickButton("sizemap.but", 5) + "shot cancelled.png\n" +
                         clickButton("other.but", 3) + "shot asking.png\n" + click(0, 0) + "mclick 130 120\n" +
                         clickButton("erase.but", 2) + "shot declined.png\n" + clickButton("other.but", 5) +
                         clickButton("disk.but", 4) + clickButton("other.but", 3) + clickButton("erase.but", 1) +
                         clickButton("other.but", 5) + clickButton("disk.but", 4);
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto before = s.shot("before.png");
    EXPECT_EQ(before.pixels, s.shot("cancelled.png").pixels);
    // The question must visibly differ from the panel, or the equal shots around it would prove
    // nothing.
    EXPECT_NE(before.pixels, s.shot("asking.png").pixels);
    EXPECT_EQ(before.pixels, s.shot("declined.png").pixels);
    auto kept = readSavedMap(s, "map1.dat");
    EXPECT_EQ(kept.at(2, 1), paintedCode());
    EXPECT_EQ(kept.at(5, 5), paintedCode());
    EXPECT_EQ(kept.at(14, 9), paintedCode());
    auto cleared = readSavedMap(s, "map2.dat");
    for (int code : cleared.cells) ASSERT_EQ(code, 10);
}

TEST(Options, QuitAnsweredNoReturnsToTheSameEditing) {
    Scratch s;
    s.copyData();
    auto edit = buttonTable("edit.but");
    // Edit buttons 3 and 4 move the view to origin (3, 2) before painting, so paintSome's first
    // click lands on (4, 2). The description is then set and quit is answered no.
    std::string script = enterEditor() + openOptions() + clickButton("other.but", 2) + clickButton("sizemap.but", 4) +
                         backToEditing() + clickButton("edit.but", 3) + clickButton("edit.but", 4) + paintSome() +
                         openOptions() + clickButton("other.but", 1) + "type Ford at dawn\nkey enter\n" +
                         backToEditing() + "shot editing.png\n" + openOptions() + clickButton("other.but", 9) +
                         "shot asking.png\n" + click(0, 0) + clickButton("erase.but", 2) + "shot back.png\n" +
                         chooseBrush(4, 0) + "shot switched.png\n" + click(45, 45) + saveAsNewMap();
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto editing = s.shot("editing.png"), asking = s.shot("asking.png"), back = s.shot("back.png");
    EXPECT_EQ(editing.pixels, back.pixels);
    EXPECT_TRUE(showsBlock(asking, 280, 0, resourceWords("mmenu.ary"), 0, 50));  // edit panel back first
    EXPECT_EQ(textAt(back, 288, 52, 4), "0302");
    // Typed text is shown in capitals, padded with spaces to 24 characters.
    EXPECT_EQ(textAt(back, 93, 192, 24), "FORD AT DAWN            ");
    auto switched = s.shot("switched.png");
    ButtonTable t(edit);
    // Samples one pixel inside each terrain button's top-left corner. Button 8, the one
    // chooseBrush(4, 0) pressed, reads colour 2 and the other four read 62.
    for (int b = 5; b <= 9; ++b)
        EXPECT_EQ(switched.pixels[(buttonTop(t, b) + 1) * 320 + buttonLeft(t, b) + 1], b == 8 ? 2 : 62) << b;
    auto map = readSavedMap(s, "map1.dat");
    EXPECT_EQ(map.at(4, 2), paintedCode());   // painted before the question, origin (3, 2)
    EXPECT_EQ(map.at(5, 4), 42);              // painted after it with terrain 4, the level kept
    EXPECT_EQ(s.read("manames.dat"), "FORD AT DAWN            ");
}

TEST(Options, QuitAnsweredYesEndsWithoutSaving) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + paintSome() + openOptions() + clickButton("other.but", 9) +
                   clickButton("erase.but", 1) + "shot never.png\n");
    // Answering yes ends the run with status 0 before the next script line, so the shot is never
    // taken and no map is saved.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(s.exists("never.png"));
    EXPECT_FALSE(s.exists("map1.dat"));
    EXPECT_EQ(s.read("manames.dat"), "");
}

TEST(Options, CreditsCloseOnLeftOrRightButNeverMiddle) {
    Scratch s;
    s.copyData();
    // A middle click leaves the credits up and a right click closes them. After reopening, a left
    // click at (300, 190) closes them too.
    std::string script = enterEditor() + openOptions() + "shot panel.png\n" + clickButton("other.but", 6) +
                         "shot credits.png\nmclick 10 10\nshot still.png\nrclick 10 10\nshot closed.png\n" +
                         clickButton("other.but", 6) + "click 300 190\nshot closed-left.png\n";
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    auto credits = s.shot("credits.png");
    EXPECT_TRUE(showsBlock(credits, 60, 50, resourceWords("credits.box"), 0));
    EXPECT_EQ(credits.pixels, s.shot("still.png").pixels);
    EXPECT_EQ(s.shot("panel.png").pixels, s.shot("closed.png").pixels);
    EXPECT_EQ(s.shot("panel.png").pixels, s.shot("closed-left.png").pixels);
}

TEST(Options, ClicksOutsideTheNineButtonsDoNothing) {
    Scratch s;
    s.copyData();
    // The clicks at (45, 45) and (300, 199) and the middle click at (160, 100) miss the panel's
    // buttons. The saved map staying all 10 shows that the first click did not paint the map
    // underneath.
    std::string script = enterEditor() + openOptions() + "shot panel.png\n" + click(45, 45) + click(300, 199) +
                         "mclick 160 100\nshot same.png\n" + clickButton("other.but", 5) + clickButton("disk.but", 4);
    auto r = s.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.shot("panel.png").pixels, s.shot("same.png").pixels);
    for (int code : readSavedMap(s, "map1.dat").cells) ASSERT_EQ(code, 10);
}

TEST(Minimap, BlocksLandWhereTheLayoutSays) {
    auto colours = resourceWords("mmclrs.clr");
    struct Case {
        int sizeButton;
        bool paint;
    } cases[] = {{1, false}, {4, true}, {2, true}, {3, false}};
    for (auto c : cases) {
        Scratch s;
        s.copyData();
        std::string script = enterEditor() + openOptions() + clickButton("other.but", 2) +
                             clickButton("sizemap.but", c.sizeButton) + backToEditing();
        // Paints (2, 1) and the two far corners on two of the sizes. The check reads the codes
        // back from the saved map, so it does not depend on the level chooseBrush ends at.
        if (c.paint) script += chooseBrush(5, 6) + click(25, 15) + chooseBrush(2, 3) + click(0, 0) + click(279, 189);
        script += openOptions() + "shot before.png\n" + clickButton("other.but", 7) + "shot mini.png\nmclick 5 5\n" +
                  "shot still.png\nclick 5 5\nshot after.png\n" + clickButton("other.but", 5) + clickButton("disk.but", 4);
        auto r = s.run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        auto map = readSavedMap(s, "map1.dat");
        auto mini = s.shot("mini.png");
        int columns, rows, x0, y0;
        ASSERT_TRUE(minimapLayout(c.sizeButton, columns, rows, x0, y0));
        ASSERT_EQ(columns, map.width);
        for (int row = 1; row <= rows; ++row)
            for (int col = 1; col <= columns; ++col) {
                int code = map.at(col, row);
                // The colour table has seven entries per terrain, indexed by level, and only the
                // low byte is used. Code 56 reads entry (5-1)*7+6 = 34, and a cleared 10 reads
                // entry 0.
                int colour = colours[(code / 10 - 1) * 7 + code % 10] & 0xFF;
                // Each cell is a 4x4 block placed 4 pixels from its neighbours, with even columns
                // 2 pixels lower.
                int x = x0 + 4 * (col - 1), y = y0 + 4 * (row - 1) + (col % 2 == 0 ? 2 : 0);
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        ASSERT_EQ(mini.pixels[(y + dy) * 320 + x + dx], colour)
                            << "size " << c.sizeButton << " cell " << col << "," << row;
            }
        if (c.sizeButton == 1) {
            EXPECT_EQ(x0, 108);
            EXPECT_EQ(y0, 39);
        }
        // The middle click at (5, 5) leaves the minimap up, and the left click there returns to
        // the panel.
        EXPECT_EQ(mini.pixels, s.shot("still.png").pixels);
        EXPECT_EQ(s.shot("before.png").pixels, s.shot("after.png").pixels);
    }
}

// Screen services: block puts and gets, fills and the text screen.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

namespace {

std::vector<std::int16_t> solidBlock(int w, int h, std::uint8_t colour, std::size_t words = 0) {
    std::vector<std::int16_t> b(words ? words : 2 + (w * h + 1) / 2, 0);
    b[0] = static_cast<std::int16_t>(w * 8);
    b[1] = static_cast<std::int16_t>(h);
    auto px = blockPixels(WordBuffer(b));
    for (int i = 0; i < w * h && i < static_cast<int>(px.size()); ++i) px[i] = colour;
    return b;
}

struct ScreenTest : ::testing::Test {
    void SetUp() override {
        resetPc();
        pc.graphicsMode = true;
    }
};

}  // namespace

TEST_F(ScreenTest, PutBlockReplacesEveryPixelIncludingColourZero) {
    fillBox(0, 0, 319, 199, 9);
    auto block = solidBlock(3, 2, 0);
    blockPixels(WordBuffer(block))[4] = 7;  // row 1, column 1
    putBlock(10, 20, block);
    EXPECT_EQ(screenPixel(10, 20), 0);
    EXPECT_EQ(screenPixel(11, 21), 7);
    EXPECT_EQ(screenPixel(13, 20), 9);
    EXPECT_EQ(screenPixel(10, 22), 9);
}

TEST_F(ScreenTest, PutBlockClipsToScreenAndToTheBufferItHas) {
    auto block = solidBlock(20, 20, 5);
    putBlock(310, 190, block);  // hangs over the bottom-right corner
    EXPECT_EQ(screenPixel(319, 199), 5);
    putBlock(-5, -5, block);
    EXPECT_EQ(screenPixel(0, 0), 5);
    EXPECT_EQ(screenPixel(14, 14), 5);
    EXPECT_EQ(screenPixel(15, 15), 0);
    // a header claiming more rows than the buffer holds draws only what is there
    auto shortBlock = solidBlock(10, 2, 6);
    shortBlock[1] = 30000;
    putBlock(100, 100, shortBlock);
    EXPECT_EQ(screenPixel(100, 101), 6);
    EXPECT_EQ(screenPixel(100, 102), 0);
}

TEST_F(ScreenTest, GetBlockThenPutBlockRoundTrips) {
    for (int x = 0; x < 7; ++x) fillBox(50 + x, 60, 50 + x, 64, x + 1);
    std::vector<std::int16_t> block(2 + 18, 0);
    getBlock(50, 60, 56, 64, block);
    EXPECT_EQ(block[0], 56);
    EXPECT_EQ(block[1], 5);
    fillBox(0, 0, 319, 199, 0);
    putBlock(50, 60, block);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(screenPixel(50 + x, 62), x + 1);
}

TEST_F(ScreenTest, FloodFillStaysInsideItsBorderAndStopsAtTheEdge) {
    // a border rectangle with a gap-free outline and an island inside
    fillBox(10, 10, 30, 30, 60);
    fillBox(11, 11, 29, 29, 62);
    fillBox(15, 15, 16, 16, 60);
    floodFill(12, 12, 2, 60);
    EXPECT_EQ(screenPixel(12, 12), 2);
    EXPECT_EQ(screenPixel(29, 29), 2);
    EXPECT_EQ(screenPixel(15, 15), 60);  // the island is border
    EXPECT_EQ(screenPixel(9, 9), 0);     // outside untouched
    EXPECT_EQ(screenPixel(10, 10), 60);
    // only 4-connected: a diagonal wall inside a closed box is not crossed
    fillBox(100, 100, 110, 110, 42);
    fillBox(101, 101, 109, 109, 0);
    for (int i = 0; i <= 8; ++i) fillBox(101 + i, 109 - i, 101 + i, 109 - i, 42);
    floodFill(101, 101, 13, 42);
    EXPECT_EQ(screenPixel(102, 102), 13);
    EXPECT_EQ(screenPixel(109, 109), 0);
    EXPECT_EQ(screenPixel(99, 99), 0);
    // starting on a border pixel fills nothing; the screen edge bounds a fill
    floodFill(10, 10, 5, 60);
    EXPECT_EQ(screenPixel(10, 10), 60);
    fillBox(0, 190, 319, 190, 42);
    floodFill(5, 195, 14, 42);
    EXPECT_EQ(screenPixel(319, 199), 14);
    EXPECT_EQ(screenPixel(5, 189), 0);
}

TEST_F(ScreenTest, LinesAndBoxesIncludeBothEnds) {
    drawLine(68, 68, 211, 68, 2);
    EXPECT_EQ(screenPixel(67, 68), 0);
    EXPECT_EQ(screenPixel(68, 68), 2);
    EXPECT_EQ(screenPixel(211, 68), 2);
    EXPECT_EQ(screenPixel(212, 68), 0);
    fillBox(5, 6, 3, 4, 8);  // corners in any order
    EXPECT_EQ(screenPixel(3, 4), 8);
    EXPECT_EQ(screenPixel(5, 6), 8);
    EXPECT_EQ(screenPixel(6, 6), 0);
}

TEST_F(ScreenTest, PaletteEntriesTakePackedSixBitColours) {
    setGraphicsMode();
    auto before = pc.palette;
    setPaletteEntry(15, 63 + 256 * 32 + 65536 * 1);
    EXPECT_EQ(pc.palette[45], 63);
    EXPECT_EQ(pc.palette[46], 32);
    EXPECT_EQ(pc.palette[47], 1);
    setPaletteEntry(3, -1);  // leaves the entry the mode switch gave it
    EXPECT_EQ(pc.palette[9], before[9]);
    for (std::int32_t bad : {64, 64 * 256, 64 * 65536, -2}) {
        try {
            setPaletteEntry(4, bad);
            ADD_FAILURE() << bad;
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.words, "Illegal function call");
        }
    }
}

TEST(TextScreen, TabToMovesToTheColumnOrToTheNextLine) {
    resetPc();
    testing::internal::CaptureStdout();
    printText("short");
    tabTo(20);
    printLine("x");
    printText("a name of twenty-two");
    tabTo(20);
    printLine("y");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "short              x\na name of twenty-two\n                   y\n");
}

namespace {

bool covered(const ChangedArea& area, int x, int y) {
    for (int i = 0; i < area.count; ++i) {
        const ScreenRect& r = area.rects[i];
        if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) return true;
    }
    return false;
}

}  // namespace

// A backend shows only the changed area, so every pixel a drawing service
// writes must lie inside it; and a small drawing leaves a small area.
TEST_F(ScreenTest, EveryDrawnPixelLiesInTheChangedArea) {
    auto tile = solidBlock(20, 21, 0);
    for (int i = 0; i < 20 * 21; ++i) blockPixels(WordBuffer(tile))[i] = static_cast<std::uint8_t>(1 + i % 7);
    const std::vector<std::uint8_t> bytes(700, 44);
    struct Case {
        const char* what;
        std::function<void()> draw;
        ScreenRect tight;  // the one rectangle expected
    };
    const Case cases[] = {
        {"tile", [&] { putBlock(120, 90, tile); }, {120, 90, 140, 111}},
        {"tile over the bottom-right corner", [&] { putBlock(310, 190, tile); }, {310, 190, 320, 200}},
        {"tile over the top-left corner", [&] { putBlock(-5, -7, tile); }, {0, 0, 15, 14}},
        {"box", [&] { fillBox(30, 40, 20, 10, 9); }, {20, 10, 31, 41}},
        {"line", [&] { drawLine(200, 150, 68, 148, 3); }, {68, 148, 201, 151}},
        {"fill inside a border", [&] { floodFill(15, 15, 2, 60); }, {11, 11, 30, 30}},
        {"bytes within a row", [&] { writeScreen(320 * 5 + 10, std::span(bytes).first(100)); }, {10, 5, 110, 6}},
        {"bytes over rows", [&] { writeScreen(320 * 5 + 10, bytes); }, {0, 5, 320, 8}},
        {"text cell", [&] { printText("A"); }, {0, 0, 8, 8}},
    };
    for (const Case& c : cases) {
        resetPc();
        pc.graphicsMode = true;
        fillBox(10, 10, 30, 30, 60);  // a border for the fill
        fillBox(11, 11, 29, 29, 61);
        takeChangedArea();
        std::vector<std::uint8_t> before(pc.screen.begin(), pc.screen.end());
        c.draw();
        const ChangedArea area = takeChangedArea();
        ASSERT_EQ(area.count, 1) << c.what;
        EXPECT_EQ(area.rects[0], c.tight) << c.what;
        for (int i = 0; i < ScreenBytes; ++i) {
            if (pc.screen[i] != before[i]) {
                ASSERT_TRUE(covered(area, i % ScreenWidth, i / ScreenWidth)) << c.what << " at " << i;
            }
        }
        EXPECT_FALSE(screenChanged()) << c.what;
    }
}

TEST_F(ScreenTest, ChangedAreaStaysAFewRectanglesThatCoverEverything) {
    takeChangedArea();
    // neighbouring puts (a view redraw, a line of text) grow one rectangle
    for (int x = 0; x < 280; x += 20)
        for (int y = 0; y < 180; y += 20) markChanged(x, y, x + 20, y + 21);
    ChangedArea area = takeChangedArea();
    ASSERT_EQ(area.count, 1);
    EXPECT_EQ(area.rects[0], (ScreenRect{0, 0, 280, 181}));
    // scattered small changes stay apart up to the limit, then join the
    // rectangle that grows least, never dropping a pixel
    const ScreenRect spots[] = {{0, 0, 5, 5}, {300, 0, 310, 4}, {0, 190, 3, 200}, {310, 190, 320, 200},
                                {150, 100, 152, 101}, {290, 10, 292, 12}};
    for (const ScreenRect& s : spots) markChanged(s.x1, s.y1, s.x2, s.y2);
    area = pc.changed;
    EXPECT_EQ(area.count, MaxChangedRects);
    long long total = 0;
    for (int i = 0; i < area.count; ++i) {
        const ScreenRect& r = area.rects[i];
        total += static_cast<long long>(r.x2 - r.x1) * (r.y2 - r.y1);
    }
    EXPECT_LT(total, ScreenBytes / 4);
    for (const ScreenRect& s : spots)
        for (int y = s.y1; y < s.y2; ++y)
            for (int x = s.x1; x < s.x2; ++x) ASSERT_TRUE(covered(area, x, y)) << x << ',' << y;
    // whole-screen changes, and nothing at all off the screen
    markScreenChanged();
    EXPECT_EQ(pc.changed.count, 1);
    EXPECT_EQ(pc.changed.rects[0], (ScreenRect{0, 0, ScreenWidth, ScreenHeight}));
    takeChangedArea();
    markChanged(-10, -10, 0, 5);
    markChanged(320, 0, 400, 10);
    EXPECT_FALSE(screenChanged());
}

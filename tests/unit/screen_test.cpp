// Screen services: block puts and gets, fills and the text screen.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "platform/program_error.h"
#include "platform/screen.h"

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

// The drawing kit: hit test, font table, overlay, highlights.
#include <gtest/gtest.h>

#include <vector>

#include "kit/CHKBTPRSN.h"
#include "kit/G13UTIL.h"
#include "kit/boxes.h"
#include "kit/font.h"
#include "kit/resources.h"
#include "platform/pc/pc.h"
#include "platform/pc/screen.h"

TEST(HitTest, EdgesBelongToTheButtonAndTheHighestOverlapWins) {
    // button 1: (10,10)-(19,19); button 2: (15,15)-(30,30) overlaps it; button 3: (300,0)-(319,5)
    std::vector<std::int16_t> table = {10, 15, 300, 10, 15, 0, 19, 30, 319, 19, 30, 5};
    struct Case {
        int x, y, expected;
    } cases[] = {
        {10, 10, 1}, {19, 10, 1}, {10, 19, 1}, {14, 14, 1},  // corners and inside
        {9, 10, -1}, {10, 9, -1}, {31, 20, -1},              // just outside
        {15, 15, 2}, {19, 19, 2},                            // in both: the higher wins
        {30, 30, 2}, {319, 5, 3}, {320, 5, -1},              // driver x 639 scales to 320
    };
    for (auto c : cases)
        EXPECT_EQ(hitTestButton(table, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)), c.expected)
            << c.x << "," << c.y;
    EXPECT_EQ(hitTestButton(std::vector<std::int16_t>{}, 0, 0), -1);
}

TEST(Font, GlyphNumbersFollowTheFontsOrder) {
    const std::pair<char, int> cases[] = {{'A', 1},  {'Z', 26}, {'0', 27}, {'9', 36}, {'.', 37}, {',', 38},
                                          {'\'', 39}, {'-', 40}, {':', 41}, {'!', 42}, {'?', 43}, {' ', 44},
                                          {'a', 0},  {'#', 0},  {'\0', 0}, {'/', 0}};
    for (auto [c, g] : cases) EXPECT_EQ(glyphIndex(c), g) << c;
}

namespace {

struct DrawingTest : ::testing::Test {
    void SetUp() override {
        resetPc();
        pc.graphicsMode = true;
        createBuffers();
        // glyph g is a solid 6 x 6 block of colour g, so each cell shows which glyph it holds
        for (int g = 1; g <= GlyphCount; ++g) {
            auto slot = std::span<std::int16_t>(buffers.glyphTable).subspan((g - 1) * GlyphSlotWords, GlyphSlotWords);
            slot[0] = 48;
            slot[1] = 6;
            for (auto& p : blockPixels(slot)) p = static_cast<std::uint8_t>(g);
        }
    }
};

}  // namespace

TEST_F(DrawingTest, DrawTextUpperCasesAndSkipsCharactersWithoutGlyphs) {
    std::string text = "a#b";
    drawText(10, 20, -1, text);
    EXPECT_EQ(text, "A#B");
    EXPECT_EQ(screenPixel(10, 20), 1);
    EXPECT_EQ(screenPixel(16, 25), 2);  // B right after A: # took no cell
    EXPECT_EQ(screenPixel(22, 20), 0);
    std::string down = "ab";
    drawText(100, 100, 1, down);  // any flag but -1 draws downwards
    EXPECT_EQ(screenPixel(100, 106), 2);
    EXPECT_EQ(pointerVisible(), false);  // hidden and shown once: the level is as before
}

TEST_F(DrawingTest, OverlayOverKeepsTheScreenUnderColourZero) {
    fillBox(0, 0, 319, 199, 9);
    std::vector<std::int16_t> image = {3 * 8, 1, 0x0500, 0x0007};  // pixels 0, 5, 7, and a spare byte
    overlayBlock(image, 10, 10, OverlayMode::Over);
    EXPECT_EQ(screenPixel(10, 10), 9);
    EXPECT_EQ(screenPixel(11, 10), 5);
    EXPECT_EQ(screenPixel(12, 10), 7);
    EXPECT_EQ(screenPixel(13, 10), 9);  // odd width: the last word's high byte is not drawn
}

TEST_F(DrawingTest, OverlayUnderFillsOnlyColourZero) {
    fillBox(20, 20, 21, 20, 4);  // (20,20) and (21,20) set, (22,20) and (23,20) are 0
    std::vector<std::int16_t> image = {4 * 8, 1, 0x0606, 0x0006, 0, 0};  // larger buffer than the image
    overlayBlock(image, 20, 20, OverlayMode::Under);
    EXPECT_EQ(screenPixel(20, 20), 4);
    EXPECT_EQ(screenPixel(21, 20), 4);
    EXPECT_EQ(screenPixel(22, 20), 6);
    EXPECT_EQ(screenPixel(23, 20), 0);  // the image's own 0 goes in
    EXPECT_EQ(screenPixel(24, 20), 0);
}

TEST_F(DrawingTest, HighlightsOutsideTheirRangeDrawNothing) {
    auto& t = buffers.editButtons;  // 12 buttons: terrain buttons 5..9
    for (int i = 1; i <= 12; ++i) {
        t[i - 1] = static_cast<std::int16_t>(10 * i);  // left
        t[12 + i - 1] = 10;                           // top
        t[24 + i - 1] = static_cast<std::int16_t>(10 * i + 8);
        t[36 + i - 1] = 18;
    }
    fillBox(0, 0, 319, 199, 60);
    for (int i = 1; i <= 12; ++i) fillBox(10 * i + 1, 11, 10 * i + 7, 17, 62);
    auto before = pc.screen;
    setHighlight(HighlightKind::TerrainButton, 4, 1);
    setHighlight(HighlightKind::TerrainButton, 10, 1);
    setHighlight(HighlightKind::ListRow, 13, 1);
    setHighlight(HighlightKind::ListRow, 0, 2);
    setHighlight(HighlightKind::ListArrow, 3, 1);
    setHighlight(static_cast<HighlightKind>(7), 1, 1);
    EXPECT_EQ(pc.screen, before);
    setHighlight(HighlightKind::TerrainButton, 5, 1);
    EXPECT_EQ(screenPixel(54, 14), 2);
    EXPECT_EQ(screenPixel(64, 14), 62);
    for (std::int16_t off : {std::int16_t{0}, std::int16_t{2}}) {
        setHighlight(HighlightKind::TerrainButton, 5, 1);
        setHighlight(HighlightKind::TerrainButton, 5, off);
        EXPECT_EQ(screenPixel(54, 14), 62) << off;
    }
}

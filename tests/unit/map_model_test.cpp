// Cell codes, the clear and the hex view's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/map_model.h"
#include "model/origin_label.h"
#include "editor/clear_map.h"
#include "editor/hex_view.h"
#include "kit/resources.h"
#include "platform/picture/image_block.h"
#include "platform/pc/pc.h"
#include "platform/pc/truth.h"

// A code is terrain times ten plus level: 56 is terrain 5 at level 6. -1 splits into terrain -1
// and level 9 because -1 = -1 * 10 + 9.
TEST(CellCode, PacksTerrainAndLevel) {
    EXPECT_EQ(terrainOf(10), 1);
    EXPECT_EQ(levelOf(10), 0);
    EXPECT_EQ(terrainOf(56), 5);
    EXPECT_EQ(levelOf(56), 6);
    EXPECT_EQ(makeCellCode(3, 4), 34);
    EXPECT_EQ(terrainOf(0), 0);
    EXPECT_EQ(terrainOf(-1), -1);  // rounded down, so damaged codes never look valid
    EXPECT_EQ(levelOf(-1), 9);
}

namespace {

// Before each test: a fresh PC, graphics mode, new buffers and default editing state.
struct ViewTest : ::testing::Test {
    void SetUp() override {
        resetPc();
        pc.graphicsMode = true;
        createBuffers();
        resetEditingState();
    }
};

}  // namespace

// On the default 16 x 17 size, clearing sets the active area to 10, leaves column 17 and row 18
// alone, and resets the origin and the 24-space description; after setMapSize(4) it covers all 32
// x 34 cells.
TEST_F(ViewTest, ClearTouchesOnlyTheActiveArea) {
    hexMap.at(17, 1) = 33;
    hexMap.at(1, 18) = 44;
    viewOrigin = {3, 5};
    clearMap(No);
    EXPECT_EQ(hexMap.at(16, 17), 10);
    EXPECT_EQ(hexMap.at(17, 1), 33);
    EXPECT_EQ(hexMap.at(1, 18), 44);
    EXPECT_EQ(viewOrigin.column, 1);
    EXPECT_EQ(viewOrigin.row, 1);
    EXPECT_EQ(mapDescription, std::string(24, ' '));
    setMapSize(4);
    clearMap(No);
    for (int r = 1; r <= 34; ++r)
        for (int c = 1; c <= 32; ++c) ASSERT_EQ(hexMap.at(c, r), 10);
}

// Column 2 starts lower than column 1, so (25, 5) misses while (25, 15) hits row 1; x 280 and y
// 190 fall past the view. Column and row are checked only on a hit.
TEST_F(ViewTest, ClicksFindTheirCellOrNothing) {
    struct Case {
        int x, y;
        bool hit;
        int column, row;
    } cases[] = {
        {25, 15, true, 2, 1}, {25, 5, false, 0, 0},  {15, 185, false, 0, 0}, {35, 185, true, 2, 9},
        {0, 0, true, 1, 1},   {279, 100, true, 14, 5}, {280, 100, false, 0, 0}, {15, 179, true, 1, 9},
        {25, 189, true, 2, 9}, {25, 190, false, 0, 0},
    };
    for (auto c : cases) {
        int column = 0, row = 0;
        EXPECT_EQ(viewCellAt(c.x, c.y, column, row), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(column, c.column) << c.x << "," << c.y;
            EXPECT_EQ(row, c.row) << c.x << "," << c.y;
        }
    }
    setMapSize(4);
    // The view offset is added to the view cell: the corner click that gives column 14, row 9 at
    // origin (1, 1) gives 14 + 18 = 32 and 9 + 25 = 34 here.
    viewOrigin = {19, 26};
    int column = 0, row = 0;
    ASSERT_TRUE(viewCellAt(279, 189, column, row));
    EXPECT_EQ(column, 32);
    EXPECT_EQ(row, 34);
}

TEST(OriginLabel, TwoDigitsEach) {
    EXPECT_EQ(originLabel(1, 1), "0101");
    // Column 3 becomes "03" and row 12 becomes "12".
    EXPECT_EQ(originLabel(3, 12), "0312");
    EXPECT_EQ(originLabel(19, 26), "1926");
}

TEST_F(ViewTest, CellsWithoutATileReadNothingOutsideTheTileTable) {
    // codes whose terrain or level has no tile draw an empty cell
    for (int value : {0, 9, 57, 60, -5, 32767, -32768}) {
        auto code = static_cast<CellCode>(value);
        hexMap.at(1, 1) = code;
        pc.screen.fill(7);
        redrawView();
        EXPECT_EQ(pc.screen[0], 0) << code;
    }
}

TEST_F(ViewTest, RedrawLeavesEveryPixelAsDrawingCellByCell) {
    // tiles of distinct pixels; the last one a row short, which the redraw must
    // draw as it stands
    auto fillTile = [](int slot, int rows) {
        auto tile = WordBuffer(buffers.tileTable).subspan(static_cast<std::size_t>(slot) * TileSlotWords, TileSlotWords);
        tile[0] = 160;
        tile[1] = static_cast<std::int16_t>(rows);
        auto pixels = blockPixels(tile);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(slot * 37 + i * 13 + 1);
    };
    for (int slot = 0; slot < TileCount; ++slot) fillTile(slot, 21);
    std::mt19937 random(5);
    // Codes 10 to 59 cover terrains 1 to 5 and every level 0 to 9.
    for (auto& code : hexMap.cells) code = static_cast<CellCode>(10 + random() % 50);  // some levels 7..9: no tile
    hexMap.at(4, 4) = 0;
    hexMap.at(5, 9) = -3;
    struct Case {
        ViewOrigin origin;
        bool shortTile;
    };
    // odd and even first columns, the view past the grid's right and bottom edges
    for (Case c : {Case{{1, 1}, false}, Case{{2, 3}, false}, Case{{21, 28}, false}, Case{{20, 27}, false},
                   Case{{1, 1}, true}}) {
        // The last case shortens the final tile slot to 20 rows.
        if (c.shortTile) fillTile(TileCount - 1, 20);
        viewOrigin = c.origin;
        std::generate(pc.screen.begin(), pc.screen.end(), [&] { return static_cast<std::uint8_t>(random()); });
        // Both screens start from the same random pixels: the swap lets drawHex draw the expected
        // picture onto the copy, and the swap back leaves the untouched random screen for
        // redrawView.
        auto expected = pc.screen;
        std::swap(expected, pc.screen);
        for (int k = c.origin.column; k < c.origin.column + ViewColumns; ++k)
            for (int r = c.origin.row; r < c.origin.row + ViewRows; ++r) {
                // Cells past the grid's edges are drawn as code 0, so the redraw must blank them
                // the same way.
                const bool inGrid = k <= GridColumns && r <= GridRows;
                const CellCode code = inGrid ? hexMap.at(k, r) : 0;
                drawHex(terrainOf(code), levelOf(code), static_cast<std::int16_t>(k), static_cast<std::int16_t>(r));
            }
        std::swap(expected, pc.screen);
        redrawView();
        EXPECT_TRUE(pc.screen == expected) << c.origin.column << "," << c.origin.row << (c.shortTile ? " short" : "");
    }
}

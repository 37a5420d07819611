// Cell codes, the clear and the hex view's geometry.
#include <gtest/gtest.h>

#include "control/map_model.h"
#include "editor/clear_map.h"
#include "editor/hex_view.h"
#include "kit/resources.h"
#include "platform/pc.h"
#include "platform/truth.h"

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

struct ViewTest : ::testing::Test {
    void SetUp() override {
        resetPc();
        pc.graphicsMode = true;
        createBuffers();
        resetEditingState();
    }
};

}  // namespace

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
    viewOrigin = {19, 26};
    int column = 0, row = 0;
    ASSERT_TRUE(viewCellAt(279, 189, column, row));
    EXPECT_EQ(column, 32);
    EXPECT_EQ(row, 34);
}

TEST(OriginLabel, TwoDigitsEach) {
    EXPECT_EQ(originLabel(1, 1), "0101");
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

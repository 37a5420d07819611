// Turning a click into a browser list row or a description field cell.
#include <gtest/gtest.h>

#include "editor/description_entry.h"
#include "editor/map_browser.h"

// Rows follow row = (y - 44) / 6 + 1 for x from 83 to 160 and y from 44 to 115, so y = 109 gives
// 65 / 6 + 1 = 11; any click outside that box leaves the row untouched.
TEST(PickListRow, RowsAreSixPixelsFromY44AndOutsideClicksKeepTheRow) {
    struct Case {
        int x, y, row;
    } cases[] = {
        {83, 44, 1},  {120, 49, 1}, {160, 50, 2},  {100, 55, 2},  {100, 56, 3},
        {100, 109, 11}, {100, 110, 12}, {100, 115, 12},
        {100, 116, 7}, {100, 43, 7}, {161, 60, 7}, {82, 60, 7}, {0, 0, 7}, {319, 199, 7},
    };
    for (auto c : cases) {
        std::int16_t row = 7;
        pickListRow(row, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

// Cells follow pos = (x - 68) / 6 + 1 for x from 68 to 211 on rows 63 to 68, so x = 205 gives 137
// / 6 + 1 = 23; outside clicks keep the starting 9.
TEST(PickFieldColumn, CellsAreSixPixelsFromX68OnRows63To68) {
    struct Case {
        int x, y, pos;
    } cases[] = {
        {68, 63, 1}, {73, 68, 1}, {74, 65, 2}, {205, 66, 23}, {206, 66, 24}, {211, 63, 24},
        {67, 65, 9}, {212, 65, 9}, {100, 62, 9}, {100, 69, 9}, {0, 0, 9},
    };
    for (auto c : cases) {
        std::int16_t pos = 9;
        pickFieldColumn(pos, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        EXPECT_EQ(pos, c.pos) << c.x << "," << c.y;
    }
}

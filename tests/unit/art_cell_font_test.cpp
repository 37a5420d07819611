// The display's own 8 x 8 text cells: every printable character has its own
// shape, and shapes keep clear of the cell's first and last two columns so that
// text set cell to cell keeps its letter spacing.
#include <gtest/gtest.h>

#include <set>

#include "platform/pc/cell_font.h"

TEST(ArtCellFont, PrintableCharactersHaveDistinctShapesWithGaps) {
    std::set<std::array<std::uint8_t, 8>> seen;
    for (int c = 33; c <= 126; ++c) {
        auto rows = cellGlyph(static_cast<unsigned char>(c));
        int ink = 0;
        for (std::uint8_t row : rows) {
            ink += row != 0;
            EXPECT_EQ(row & 0x83, 0) << "character " << c << " inks the cell's gap columns";
        }
        EXPECT_GT(ink, 0) << "character " << c;
        EXPECT_TRUE(seen.insert(rows).second) << "character " << c << " looks like another";
    }
}

TEST(ArtCellFont, SpaceAndCharactersOutsideTheSetAreBlank) {
    for (int c : {0, 9, 31, 32, 127, 128, 200, 255})
        EXPECT_EQ(cellGlyph(static_cast<unsigned char>(c)), (std::array<std::uint8_t, 8>{})) << c;
}

// The map tools' geometry: brushes, symmetry partners and copies moved,
// mirrored and turned, checked as properties over every hex against the
// neighbours the fill uses (an independent statement of the staggered grid).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "editor/hex_fill.h"
#include "model/hex_geometry.h"
#include "model/map_copy.h"
#include "model/symmetry.h"

namespace {

struct Size {
    int width, height;
};
constexpr Size Sizes[] = {{16, 17}, {32, 17}, {16, 34}, {32, 34}};

// Neighbours as the fill sees them: within a large grid, so that copies
// placed near the edge keep every neighbour.
bool neighbours(HexCell a, HexCell b) {
    bool found = false;
    forEachNeighbour(a.column, a.row, 1000, 1000, [&](int column, int row) { found |= column == b.column && row == b.row; });
    return found;
}

// The centre of a hex in half-pixels of the view, so that mirrors are exact.
std::pair<int, int> centreOf(HexCell c) {
    auto [x, y] = hexCorner(c.column, c.row);
    return {2 * x + HexPitch, 2 * y + HexPitch};
}

}  // namespace

TEST(HexGeometry, AxialStepsAreTheFillsNeighbours) {
    for (int column = 3; column <= 6; ++column)
        for (int row = 3; row <= 6; ++row) {
            const HexCell c{column, row};
            EXPECT_EQ(mapCellOf(axialOf(c)), c);
            std::set<std::pair<int, int>> steps, filled;
            for (AxialHex step : HexSteps) {
                HexCell n = mapCellOf(axialOf(c) + step);
                steps.insert({n.column, n.row});
            }
            forEachNeighbour(column, row, 100, 100, [&](int nc, int nr) { filled.insert({nc, nr}); });
            EXPECT_EQ(steps, filled) << column << "," << row;
        }
}

TEST(MapTools, BrushesCoverTheHexAndItsRings) {
    for (int radius = 0; radius <= BrushRadiusLargest; ++radius) {
        auto cells = brushCells({8, 8}, radius, 16, 17);
        EXPECT_EQ(static_cast<int>(cells.size()), brushHexCount(radius));
        EXPECT_EQ(cells.front(), (HexCell{8, 8}));
        for (HexCell c : cells) EXPECT_LE(hexDistance(axialOf(c), axialOf({8, 8})), radius);
    }
    EXPECT_EQ(brushHexCount(1), 7);
    EXPECT_EQ(brushHexCount(2), 19);
    // in a corner only the hexes inside the map: (1, 1) and its three neighbours
    auto corner = brushCells({1, 1}, 1, 16, 17);
    EXPECT_EQ(corner.size(), 3u);
    for (HexCell c : corner) EXPECT_TRUE(c == (HexCell{1, 1}) || neighbours(c, {1, 1}));
}

TEST(MapTools, EverySymmetryPartnerIsAnExactImage) {
    for (Size size : Sizes)
        for (Symmetry mode : {Symmetry::HalfTurn, Symmetry::LeftRight, Symmetry::TopBottom}) {
            SCOPED_TRACE(symmetryName(mode) + " on " + std::to_string(size.width) + " x " + std::to_string(size.height));
            std::set<std::pair<int, int>> sums;
            int partnered = 0;
            for (int column = 1; column <= size.width; ++column)
                for (int row = 1; row <= size.height; ++row) {
                    const HexCell c{column, row};
                    auto cells = withPartners(c, mode, size.width, size.height);
                    ASSERT_GE(cells.size(), 1u);
                    ASSERT_LE(cells.size(), 2u);
                    if (cells.size() == 1) continue;
                    ++partnered;
                    const HexCell p = cells[1];
                    // the partner's partner is the hex itself
                    auto back = withPartners(p, mode, size.width, size.height);
                    ASSERT_EQ(back.size(), 2u);
                    EXPECT_EQ(back[1], c);
                    // neighbours stay neighbours
                    for (AxialHex step : HexSteps) {
                        const HexCell n = mapCellOf(axialOf(c) + step);
                        auto np = withPartners(n, mode, size.width, size.height);
                        if (insideMap(n, size.width, size.height) && np.size() == 2) {
                            EXPECT_TRUE(neighbours(p, np[1]));
                        }
                    }
                    // one line or one point of reflection for the whole map
                    auto [cx, cy] = centreOf(c);
                    auto [px, py] = centreOf(p);
                    if (mode == Symmetry::HalfTurn) sums.insert({cx + px, cy + py});
                    if (mode == Symmetry::LeftRight) sums.insert({cx + px, cy - py});
                    if (mode == Symmetry::TopBottom) sums.insert({cx - px, cy + py});
                }
            EXPECT_EQ(sums.size(), 1u);
            // only the hexes on the mirror line and one column or half a row go without
            EXPECT_GE(partnered, size.width * size.height - 2 * std::max(size.width, size.height));
        }
    // the four quarters: the hex and three images
    auto quarters = withPartners({2, 1}, Symmetry::Quarters, 32, 34);
    EXPECT_EQ(quarters, (std::vector<HexCell>{{2, 1}, {30, 1}, {2, 33}, {30, 33}}));
}

TEST(MapTools, ACopyKeepsItsShapeWhereverItGoesAndHoweverItTurns) {
    HexMap map;
    for (int column = 1; column <= GridColumns; ++column)
        for (int row = 1; row <= GridRows; ++row) map.at(column, row) = static_cast<CellCode>(column * 100 + row);
    const CellRange range{3, 2, 6, 6};
    struct Move {
        const char* name;
        void (*apply)(MapCopy&);
    } moves[] = {{"as taken", nullptr},
                 {"mirrored left to right", mirrorCopyLeftRight},
                 {"mirrored top to bottom", mirrorCopyTopBottom},
                 {"turned half round", turnCopyHalfRound}};
    for (const Move& move : moves)
        for (HexCell at : {HexCell{10, 10}, HexCell{11, 10}, HexCell{3, 2}}) {
            SCOPED_TRACE(std::string(move.name) + " at " + std::to_string(at.column) + "," + std::to_string(at.row));
            MapCopy copy = copyRange(map, range);
            if (move.apply) move.apply(copy);
            auto placed = placeCopy(copy, at, 1000, 1000);
            ASSERT_EQ(placed.size(), 20u);
            // the source hex of each placed code, then every pair
            auto source = [](CellCode code) { return HexCell{code / 100, code % 100}; };
            for (const auto& a : placed)
                for (const auto& b : placed)
                    EXPECT_EQ(neighbours(a.cell, b.cell), neighbours(source(a.code), source(b.code)))
                        << a.code << " and " << b.code;
            // the copy's top-left hex lands on `at`
            const PlacedHex* leftmost = &placed.front();
            EXPECT_EQ(leftmost->cell, at);
        }
    // a copy twice mirrored or twice turned is the copy again
    MapCopy copy = copyRange(map, range), twice = copy;
    mirrorCopyLeftRight(twice);
    mirrorCopyLeftRight(twice);
    turnCopyHalfRound(twice);
    turnCopyHalfRound(twice);
    auto a = placeCopy(copy, {5, 5}, 32, 34), b = placeCopy(twice, {5, 5}, 32, 34);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].code, b[i].code);
    // parts outside the map are dropped
    EXPECT_LT(placeCopy(copy, {31, 33}, 32, 34).size(), 20u);
}

// Undo and redo over map states, and the fill's region.
#include <gtest/gtest.h>

#include <set>

#include "editor/edit_history.h"
#include "editor/hex_fill.h"

namespace {

MapState clearState(std::int16_t size) {
    MapState s;
    s.size = size;
    s.description = std::string(24, ' ');
    s.map.cells.fill(ClearedCell);
    return s;
}

// Applies a change to the state and records it, as the editor does.
template <class Change>
void change(EditHistory& h, MapState& s, Change f) {
    MapState before = s;
    f(s);
    EditStep step = diffStates(before, s);
    if (!stepIsEmpty(step)) recordStep(h, std::move(step));
}

}  // namespace

TEST(EditHistory, UndoAndRedoWalkEveryKindOfStep) {
    EditHistory h;
    MapState s = clearState(1);
    std::vector<MapState> seen{s};
    change(h, s, [](MapState& m) { m.map.at(2, 1) = 25; });                     // a paint
    seen.push_back(s);
    change(h, s, [](MapState& m) { m.description = "FIRST MAP               "; });  // a description
    seen.push_back(s);
    change(h, s, [](MapState& m) {                                                // a resize with its clear
        m.size = 4;
        m.map.cells.fill(ClearedCell);
        m.description = std::string(24, ' ');
    });
    seen.push_back(s);
    change(h, s, [](MapState& m) { m.map.at(32, 34) = 56; m.map.at(1, 1) = 34; });  // a stroke
    seen.push_back(s);
    ASSERT_EQ(h.steps.size(), 4u);

    for (int i = 3; i >= 0; --i) {
        ASSERT_TRUE(undoStep(h, s));
        EXPECT_EQ(s.map.cells, seen[i].map.cells) << i;
        EXPECT_EQ(s.size, seen[i].size) << i;
        EXPECT_EQ(s.description, seen[i].description) << i;
    }
    EXPECT_FALSE(undoStep(h, s));  // nothing left: nothing happens
    EXPECT_EQ(s.map.cells, seen[0].map.cells);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(redoStep(h, s));
        EXPECT_EQ(s.map.cells, seen[i].map.cells) << i;
        EXPECT_EQ(s.size, seen[i].size) << i;
        EXPECT_EQ(s.description, seen[i].description) << i;
    }
    EXPECT_FALSE(redoStep(h, s));
}

TEST(EditHistory, PastItsBudgetTheOldestStepsGoAndTheNewestStay) {
    EditHistory h;
    MapState s = clearState(4);
    // whole-map fills, alternating two terrains: each step changes 1,088 cells
    auto fill = [&](int i) { change(h, s, [i](MapState& m) { m.map.cells.fill(static_cast<CellCode>(i % 2 ? 20 : 30)); }); };
    fill(1);
    const std::size_t fillBytes = h.bytes;
    EXPECT_GE(fillBytes, 1088 * sizeof(CellChange));
    h.cleanAt = 1;  // saved after the first fill
    h.budget = 10 * fillBytes;
    for (int i = 2; i <= 25; ++i) fill(i);
    EXPECT_EQ(h.steps.size(), 10u);
    EXPECT_LE(h.bytes, h.budget);
    EXPECT_EQ(h.cleanAt, -1) << "the saved state lay in a dropped step";
    // the ten newest steps undo; the map then holds what the 15th fill made
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(undoStep(h, s));
    EXPECT_FALSE(undoStep(h, s));
    EXPECT_EQ(s.map.at(1, 1), 20);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(redoStep(h, s));
    EXPECT_EQ(s.map.at(32, 34), 20);
    // a step larger than the whole budget is still kept, alone
    h.budget = fillBytes / 2;
    fill(26);
    EXPECT_EQ(h.steps.size(), 1u);
    EXPECT_EQ(h.bytes, fillBytes);
    ASSERT_TRUE(undoStep(h, s));
    EXPECT_EQ(s.map.at(1, 1), 20);
}

TEST(EditHistory, ANewChangeAfterUndoDropsTheRedoTail) {
    EditHistory h;
    MapState s = clearState(1);
    change(h, s, [](MapState& m) { m.map.at(1, 1) = 20; });
    change(h, s, [](MapState& m) { m.map.at(1, 2) = 30; });
    ASSERT_TRUE(undoStep(h, s));
    change(h, s, [](MapState& m) { m.map.at(1, 3) = 40; });
    EXPECT_EQ(h.steps.size(), 2u);
    EXPECT_FALSE(redoStep(h, s));
    EXPECT_EQ(s.map.at(1, 2), ClearedCell);
    EXPECT_EQ(s.map.at(1, 3), 40);
    // a change that changes nothing is no step
    change(h, s, [](MapState& m) { m.map.at(1, 3) = 40; });
    EXPECT_EQ(h.steps.size(), 2u);
}

TEST(EditHistory, UnsavedFollowsTheCleanPoint) {
    EditHistory h;
    MapState s = clearState(1);
    EXPECT_FALSE(hasUnsavedChanges(h));
    change(h, s, [](MapState& m) { m.map.at(1, 1) = 20; });
    EXPECT_TRUE(hasUnsavedChanges(h));
    h.cleanAt = static_cast<std::ptrdiff_t>(h.position);  // saved
    EXPECT_FALSE(hasUnsavedChanges(h));
    undoStep(h, s);
    EXPECT_TRUE(hasUnsavedChanges(h));
    redoStep(h, s);
    EXPECT_FALSE(hasUnsavedChanges(h));
    undoStep(h, s);
    change(h, s, [](MapState& m) { m.map.at(2, 2) = 20; });  // the saved state can no longer come back
    EXPECT_EQ(h.cleanAt, -1);
    undoStep(h, s);
    EXPECT_TRUE(hasUnsavedChanges(h));
}

TEST(HexFill, NeighboursFollowTheViewsStagger) {
    auto neighbours = [](int c, int r) {
        std::set<std::pair<int, int>> n;
        forEachNeighbour(c, r, 32, 34, [&](int nc, int nr) { n.insert({nc, nr}); });
        return n;
    };
    // odd columns sit higher: their side neighbours are rows r-1 and r
    EXPECT_EQ(neighbours(3, 5), (std::set<std::pair<int, int>>{{3, 4}, {3, 6}, {2, 4}, {2, 5}, {4, 4}, {4, 5}}));
    // even columns sit lower: rows r and r+1
    EXPECT_EQ(neighbours(4, 5), (std::set<std::pair<int, int>>{{4, 4}, {4, 6}, {3, 5}, {3, 6}, {5, 5}, {5, 6}}));
    EXPECT_EQ(neighbours(1, 1), (std::set<std::pair<int, int>>{{1, 2}, {2, 1}}));
    EXPECT_EQ(neighbours(32, 34), (std::set<std::pair<int, int>>{{32, 33}, {31, 34}}));
}

TEST(HexFill, FillsTheConnectedRegionOnly) {
    HexMap map;
    map.cells.fill(ClearedCell);
    // a ring of terrain 3 around (10..20, 10..20): only the inside changes
    for (int c = 10; c <= 20; ++c)
        for (int r = 10; r <= 20; ++r)
            if (c == 10 || c == 20 || r == 10 || r == 20) map.at(c, r) = 30;
    EXPECT_EQ(fillRegion(map, 32, 34, 15, 15, 56), 9 * 9);
    EXPECT_EQ(map.at(11, 11), 56);
    EXPECT_EQ(map.at(19, 19), 56);
    EXPECT_EQ(map.at(10, 15), 30);
    EXPECT_EQ(map.at(5, 5), ClearedCell);
    // outside the ring: everything else, over the whole 32 x 34 map
    EXPECT_EQ(fillRegion(map, 32, 34, 1, 1, 20), 32 * 34 - 11 * 11);
    EXPECT_EQ(map.at(32, 34), 20);
    // the brush's own code, or a hex outside the active map: nothing
    EXPECT_EQ(fillRegion(map, 32, 34, 1, 1, 20), 0);
    EXPECT_EQ(fillRegion(map, 16, 17, 17, 1, 40), 0);
    // the active area bounds the fill: cells beyond width x height stay
    EXPECT_EQ(fillRegion(map, 16, 17, 1, 1, 40), 16 * 17 - 7 * 8);
    EXPECT_EQ(map.at(17, 1), 20);
}

TEST(HexFill, ADiagonalChainConnectsOnlyThroughRealNeighbours) {
    HexMap map;
    map.cells.fill(ClearedCell);
    // (1,1) odd and (2,1) even touch; (1,2) and (2,1) touch too; (2,3) and (1,1) do not
    map.at(1, 1) = 20;
    map.at(2, 1) = 20;
    map.at(3, 1) = 20;  // touches (2,1): odd 3's side rows 0 and 1
    map.at(4, 3) = 20;  // touches nothing painted
    EXPECT_EQ(fillRegion(map, 16, 17, 1, 1, 30), 3);
    EXPECT_EQ(map.at(4, 3), 20);
}

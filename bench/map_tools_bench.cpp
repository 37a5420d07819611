// The map tools on the largest map (32 x 34 = 1,088 hexes): a paste of the
// whole map, as Ctrl+V and a click make it (one step, then the view drawn
// again), and a fill under four-way symmetry on a map split into quarters.
#include <benchmark/benchmark.h>

#include "editor/edit_history.h"
#include "editor/hex_view.h"
#include "editor/map_tools.h"
#include "kit/resources.h"
#include "model/map_copy.h"
#include "model/map_model.h"
#include "platform/pc/pc.h"
#include "platform/picture/image_block.h"

namespace {

void prepare() {
    resetPc();
    pc.graphicsMode = true;
    createBuffers();
    resetEditingState();
    setMapSize(4);
    hexMap.cells.fill(ClearedCell);
    resetEditHistory();
    resetMapTools();
}

void BM_PasteWholeMap32x34(benchmark::State& state) {
    prepare();
    for (int column = 1; column <= mapWidth; ++column)
        for (int row = 1; row <= mapHeight; ++row) hexMap.at(column, row) = static_cast<CellCode>(10 * (1 + column % 5) + row % 7);
    mapTools.copy = copyRange(hexMap, {1, 1, mapWidth, mapHeight});
    turnCopyHalfRound(mapTools.copy);  // so that every paste changes the map
    for (auto _ : state) {
        const int changed = placeCopyAt({1, 1});
        redrawView();
        benchmark::DoNotOptimize(changed);
        turnCopyHalfRound(mapTools.copy);
    }
    state.SetItemsProcessed(state.iterations() * mapWidth * mapHeight);
}
BENCHMARK(BM_PasteWholeMap32x34);

// A wall of water along the middle column and row makes four quarters; each
// fill paints one quarter and its three images.
void BM_FourWaySymmetricFill32x34(benchmark::State& state) {
    prepare();
    for (int row = 1; row <= mapHeight; ++row) hexMap.at(16, row) = makeCellCode(4, 0);
    for (int column = 1; column <= mapWidth; ++column) hexMap.at(column, 17) = makeCellCode(4, 0);
    mapTools.symmetry = Symmetry::Quarters;
    int which = 0;
    for (auto _ : state) {
        brush.terrain = static_cast<std::int16_t>(2 + which);
        const int changed = fillWithSymmetry({3, 3});
        if (changed == 0) state.SkipWithError("the fill changed nothing");
        redrawView();
        which ^= 1;
    }
}
BENCHMARK(BM_FourWaySymmetricFill32x34);

}  // namespace

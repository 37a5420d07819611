// The minimap of a map: the whole screen as the options panel's minimap button
// shows it (both plaques read from their files, one 4 x 4 block per hex, then
// the view and the frame drawn again), and the blocks alone. The press that
// dismisses it is already waiting, so nothing waits for the user. Runs in the
// data folder: KV_BENCH_DATA, or data/ beside these sources.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "model/map_model.h"
#include "editor/minimap.h"
#include "kit/resources.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"

namespace {

namespace fs = std::filesystem;

fs::path dataFolder() {
    if (const char* chosen = std::getenv("KV_BENCH_DATA")) return chosen;
    return fs::path(__FILE__).parent_path().parent_path() / "data";
}

// The data folder is the current one while a benchmark runs; the start-up
// pictures and colours are the real ones.
struct InDataFolder {
    fs::path previous = fs::current_path();
    bool ready = false;
    explicit InDataFolder(benchmark::State& state, std::int16_t sizeCode) {
        std::error_code ec;
        fs::current_path(dataFolder(), ec);
        if (ec) {
            state.SkipWithError("no data folder: set KV_BENCH_DATA");
            return;
        }
        resetPc();
        pc.graphicsMode = true;
        createBuffers();
        try {
            loadResources();
        } catch (const ProgramError& e) {
            state.SkipWithError(e.what());
            return;
        }
        resetEditingState();
        setMapSize(sizeCode);
        for (int row = 1; row <= mapHeight; ++row)
            for (int col = 1; col <= mapWidth; ++col)
                hexMap.at(col, row) = static_cast<CellCode>(10 * (1 + (col + row) % 5) + (col * row) % 7);
        ready = true;
    }
    ~InDataFolder() {
        std::error_code ec;
        fs::current_path(previous, ec);
    }
};

// Size code 1 is 16 x 17 hexes, 4 is 32 x 34.
void BM_ShowMinimap(benchmark::State& state) {
    const auto sizeCode = static_cast<std::int16_t>(state.range(0));
    InDataFolder folder(state, sizeCode);
    if (!folder.ready) return;
    for (auto _ : state) {
        driverPress(MouseButton::Left);
        showMinimap(sizeCode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * mapWidth * mapHeight);
}
BENCHMARK(BM_ShowMinimap)->ArgName("size")->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The 1088 blocks of a 32 x 34 map alone, placed as the minimap places them.
void BM_MinimapBlocks32x34(benchmark::State& state) {
    InDataFolder folder(state, 4);
    if (!folder.ready) return;
    int columns = 0, rows = 0, x0 = 0, y0 = 0;
    minimapLayout(4, columns, rows, x0, y0);
    for (auto _ : state) {
        for (int row = 1; row <= rows; ++row)
            for (int col = 1; col <= columns; ++col) {
                const int x = x0 + 4 * (col - 1), y = y0 + 4 * (row - 1) + (col % 2 == 0 ? 2 : 0);
                const CellCode code = hexMap.at(col, row);
                fillBox(x, y, x + 3, y + 3, minimapColour(code));
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * columns * rows);
}
BENCHMARK(BM_MinimapBlocks32x34)->Unit(benchmark::kMicrosecond);

}  // namespace

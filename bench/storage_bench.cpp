// Saving and loading a 32 x 34 map (the largest, 6561 bytes) in a scratch
// folder, and the text conversion alone. A save flushes the file and the index
// record to the disk, so its figure is mostly the disk's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "model/map_model.h"
#include "storage/map_file.h"
#include "storage/map_index.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder that is the current one while the benchmark runs.
struct BenchFolder {
    fs::path dir, previous = fs::current_path();
    BenchFolder() {
        std::random_device rd;
        do dir = fs::temp_directory_path() / ("kvbench-" + std::to_string(rd()));
        while (!fs::create_directory(dir));
        fs::current_path(dir);
        openIndex();
    }
    ~BenchFolder() {
        closeIndex();
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void largeMap() {
    resetEditingState();
    setMapSize(4);
    for (int row = 1; row <= GridRows; ++row)
        for (int col = 1; col <= GridColumns; ++col)
            hexMap.at(col, row) = static_cast<CellCode>(10 * (1 + (col + row) % 5) + (col * row) % 7);
    mapDescription = fitDescription("BENCHMARK MAP");
}

void BM_SaveMap32x34(benchmark::State& state) {
    BenchFolder folder;
    largeMap();
    for (auto _ : state) {
        if (saveMap(1) != MapFileResult::Ok) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * 6561);
}
BENCHMARK(BM_SaveMap32x34)->Unit(benchmark::kMicrosecond);

void BM_LoadMap32x34(benchmark::State& state) {
    BenchFolder folder;
    largeMap();
    saveMap(1);
    for (auto _ : state) {
        if (loadMap(1) != MapFileResult::Ok) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * 6561);
}
BENCHMARK(BM_LoadMap32x34)->Unit(benchmark::kMicrosecond);

void BM_FormatMapFile32x34(benchmark::State& state) {
    largeMap();
    for (auto _ : state) benchmark::DoNotOptimize(formatMapFile(32, 34, 4, hexMap));
    state.SetBytesProcessed(state.iterations() * 6561);
}
BENCHMARK(BM_FormatMapFile32x34)->Unit(benchmark::kMicrosecond);

void BM_ParseMapFile32x34(benchmark::State& state) {
    largeMap();
    std::string text = formatMapFile(32, 34, 4, hexMap);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    MapImage image;
    for (auto _ : state) benchmark::DoNotOptimize(parseMapFile(bytes, image));
    state.SetBytesProcessed(state.iterations() * 6561);
}
BENCHMARK(BM_ParseMapFile32x34)->Unit(benchmark::kMicrosecond);

}  // namespace

// Writing indexed PNGs at each zlib level and row filter, for the pictures the
// programs write: `kvtool render` of a 32 x 34 map, `kvtool minimap` of it and
// a screenshot of the editor. The pictures are read from KV_BENCH_PNG
// (render.png, minimap.png, shot.png; scripts/bench.sh makes them with the real
// commands); without it these benchmarks are skipped. The counter `bytes` is
// the size of the file written, so time and size can be weighed together.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/picture/png_file.h"

namespace {

namespace fs = std::filesystem;

const char* const PictureNames[] = {"render", "minimap", "shot"};
const char* const FilterNames[] = {"none", "sub", "up", "paeth", "all"};
const int FilterMasks[] = {0x08, 0x10, 0x20, 0x80, 0xF8};

void BM_PngWrite(benchmark::State& state) {
    const char* folder = std::getenv("KV_BENCH_PNG");
    if (!folder) {
        state.SkipWithError("no pictures: set KV_BENCH_PNG");
        return;
    }
    const std::string name = PictureNames[state.range(0)];
    const PngCompression compression{static_cast<int>(state.range(1)), FilterMasks[state.range(2)]};
    IndexedPicture picture;
    try {
        picture = readIndexedPng((fs::path(folder) / (name + ".png")).string());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    std::random_device rd;
    const auto path = (fs::temp_directory_path() / ("kvbench-" + std::to_string(rd()) + ".png")).string();
    for (auto _ : state) writeIndexedPng(path, picture, compression);
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    state.SetLabel(name + " level " + std::to_string(compression.level) + " " + FilterNames[state.range(2)]);
    std::remove(path.c_str());
}
BENCHMARK(BM_PngWrite)
    ->ArgNames({"picture", "level", "filter"})
    ->ArgsProduct({{0, 1, 2}, {1, 3, 5, 6, 9}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Making a generated map: the largest size with the default knobs, and with
// much water (lakes grown far, rivers sought among many springs).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/map_generator.h"

namespace {

void BM_Generate32x34(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(generateMap(4, seed++));
}
BENCHMARK(BM_Generate32x34)->Unit(benchmark::kMicrosecond);

void BM_Generate32x34MuchWater(benchmark::State& state) {
    std::uint64_t seed = 1;
    const GeneratorKnobs knobs{.waterPercent = 50};
    for (auto _ : state) benchmark::DoNotOptimize(generateMap(4, seed++, knobs));
}
BENCHMARK(BM_Generate32x34MuchWater)->Unit(benchmark::kMicrosecond);

void BM_Generate16x17(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(generateMap(1, seed++));
}
BENCHMARK(BM_Generate16x17)->Unit(benchmark::kMicrosecond);

}  // namespace

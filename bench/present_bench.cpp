// What showing one frame costs: palette widening, index-to-colour conversion
// and scaling into a window-sized 32-bit buffer (the upload to the display is
// the display's business and not measured here). A 64,000-byte copy gives scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "platform/present_convert.h"

namespace {

std::vector<std::uint8_t> sampleScreen() {
    std::vector<std::uint8_t> screen(ScreenBytes);
    for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<std::uint8_t>((i * 7 + i / ScreenWidth) & 0xFF);
    return screen;
}

std::array<std::uint8_t, 256 * 3> samplePalette() {
    std::array<std::uint8_t, 256 * 3> palette{};
    for (int i = 0; i < 256 * 3; ++i) palette[i] = static_cast<std::uint8_t>((i * 5) % 64);
    return palette;
}

// One presented frame into a window of the given size (aspect: 4:3 view).
void BM_PresentFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const bool aspect = state.range(2) != 0;
    const auto screen = sampleScreen();
    const auto palette = samplePalette();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const FrameTarget target{pixels.data(), width, height, static_cast<std::size_t>(width) * 4};
    const ViewRect view = fitView(width, height, aspect);
    for (auto _ : state) {
        presentFrame(screen.data(), xrgbColours(palette), 0, view, target);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size() * 4));
}
BENCHMARK(BM_PresentFrame)
    ->ArgNames({"w", "h", "aspect"})
    ->Args({960, 600, 0})    // the default window, 3x
    ->Args({960, 720, 1})    // 3x with 4:3 correction
    ->Args({1920, 1080, 0})  // full screen, 5x with bars
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy64000(benchmark::State& state) {
    const auto screen = sampleScreen();
    std::vector<std::uint8_t> copy(ScreenBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), screen.data(), ScreenBytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_Memcpy64000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

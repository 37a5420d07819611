// What showing the screen costs in the window backend's own code: index-to-colour
// conversion and scaling into a window-sized 32-bit buffer, for the whole frame
// and for the rectangle of one painted hex. The colour table is made once, as
// the backend makes it only when the palette changes; the upload to the display
// is the display's business and is measured in the running program by
// scripts/bench.sh. A loop keeps the buffers hot in cache, so these are the
// code's own speed. A 64,000-byte copy gives scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/picture/image_block.h"
#include "platform/pc/pc.h"
#include "platform/picture/present_convert.h"
#include "platform/pc/screen.h"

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
    const ColourTable colours = xrgbColours(palette);
    for (auto _ : state) {
        presentFrame(screen.data(), colours, 0, view, target);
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

// One hex painted (a 20 x 21 tile put), then shown: the changed area taken
// and only its rectangle converted into the 960 x 600 frame.
void BM_PresentHexChange(benchmark::State& state) {
    resetPc();
    pc.graphicsMode = true;
    const auto screen = sampleScreen();
    std::copy(screen.begin(), screen.end(), pc.screen.begin());
    std::vector<std::int16_t> tiles[2];
    for (int t = 0; t < 2; ++t) {
        tiles[t].assign(2 + 210, 0);
        tiles[t][0] = 20 * 8;
        tiles[t][1] = 21;
        auto px = blockPixels(WordBuffer(tiles[t]));
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 3 + t * 50);
    }
    const int width = 960, height = 600;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const FrameTarget target{pixels.data(), width, height, static_cast<std::size_t>(width) * 4};
    const ViewRect view = fitView(width, height, false);
    const ColourTable colours = xrgbColours(samplePalette());
    presentFrame(pc.screen.data(), colours, 0, view, target);
    takeChangedArea();
    int which = 0;
    for (auto _ : state) {
        putBlock(120, 90, tiles[which ^= 1]);  // view cell (6, 4)
        const ChangedArea changed = takeChangedArea();
        for (int i = 0; i < changed.count; ++i) {
            const ScreenRect& r = changed.rects[i];
            benchmark::DoNotOptimize(presentArea(pc.screen.data(), colours, view, target, r.x1, r.y1, r.x2, r.y2));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentHexChange)->Unit(benchmark::kMicrosecond);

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

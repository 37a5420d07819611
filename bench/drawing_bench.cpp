// The cost of the editor's drawing operations, beside the cost of copying one
// full screen (64,000 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/map_model.h"
#include "editor/hex_view.h"
#include "editor/minimap.h"
#include "kit/font.h"
#include "kit/frame.h"
#include "kit/resources.h"
#include "platform/pc/pc.h"

namespace {

// Fills each whole slot of `table` in steps of `slotWords`, and skips any short tail; word 0 gets
// `width * 8`, word 1 the height, and the pixels a pattern that shifts with the slot's start.
void fillSlots(std::span<std::int16_t> table, int slotWords, int width, int height) {
    for (std::size_t start = 0; start + slotWords <= table.size(); start += slotWords) {
        auto slot = table.subspan(start, slotWords);
        slot[0] = static_cast<std::int16_t>(width * 8);
        slot[1] = static_cast<std::int16_t>(height);
        auto px = blockPixels(slot);
        // The cast wraps, so with start 0 the pixels run 0, 7, 14, … up to 252, and then 3 at i =
        // 37.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 + start);
    }
}

// A fresh PC in graphics mode, with made-up tiles, glyphs and end blocks, holding a 32 x 34 map.
void prepare() {
    resetPc();
    pc.graphicsMode = true;
    createBuffers();
    resetEditingState();
    fillSlots(buffers.tileTable, TileSlotWords, 20, 21);
    fillSlots(buffers.glyphTable, GlyphSlotWords, 6, 6);
    fillSlots(buffers.smallEnd, 102, 20, 10);
    fillSlots(buffers.largeEnd, 2802, 280, 20);
    setMapSize(4);
    for (int r = 1; r <= 34; ++r)
        for (int c = 1; c <= 32; ++c) hexMap.at(c, r) = static_cast<CellCode>(10 * (1 + (c + r) % 5) + r % 7);
}

// The baseline: DoNotOptimize and ClobberMemory keep the 64,000-byte copy from being dropped as
// unused.
void BM_CopyFullScreen(benchmark::State& state) {
    std::vector<std::uint8_t> from(64000, 3), to(64000);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFullScreen);

void BM_RedrawView(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        redrawView();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawView);

void BM_PaintHex(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        paintHexAt(125, 95);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintHex);

void BM_DrawText24(benchmark::State& state) {
    prepare();
    // The 24 characters of the description line.
    const std::string description = "River crossing at dawn 1";
    for (auto _ : state) {
        std::string text = description;
        drawText(93, 192, -1, text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawText24);

void BM_DrawFrame(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        drawFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFrame);

}  // namespace

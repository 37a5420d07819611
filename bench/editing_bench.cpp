// The editing additions on the largest map (32 x 34 = 1,088 hexes): the
// flood fill, a fill as Shift + click makes it, undo and redo of full-map
// fills as Ctrl+Z and Ctrl+Y do them, and the memory of 10,000 steps of
// history. Made-up tiles and font of the real sizes stand in for the data.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/map_model.h"
#include "editor/description_line.h"
#include "editor/edit_history.h"
#include "editor/hex_fill.h"
#include "editor/hex_view.h"
#include "editor/tool_panel.h"
#include "kit/resources.h"
#include "platform/picture/image_block.h"
#include "platform/pc/pc.h"

namespace {

constexpr int MapHexes = GridColumns * GridRows;  // 1,088
const CellCode Codes[2] = {ClearedCell, makeCellCode(3, 4)};

void fillSlots(std::span<std::int16_t> table, int slotWords, int width, int height) {
    for (std::size_t start = 0; start + slotWords <= table.size(); start += slotWords) {
        auto slot = table.subspan(start, slotWords);
        slot[0] = static_cast<std::int16_t>(width * 8);
        slot[1] = static_cast<std::int16_t>(height);
        auto px = blockPixels(slot);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 + start);
    }
}

// A cleared 32 x 34 map in the editor, with an empty history.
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
    hexMap.cells.fill(ClearedCell);
    mapDescription = fitDescription("River crossing at dawn");
    resetEditHistory();
}

// Shift + click on a map of one code: the whole map changes, one step.
int fillStep(CellCode code) {
    beginChange();
    const int painted = fillRegion(hexMap, mapWidth, mapHeight, 1, 1, code);
    endChange();
    redrawView();
    return painted;
}

// What the edit loop does for Ctrl+Z / Ctrl+Y: the step, then the view and
// the two labels drawn again.
void undoOrRedo(bool redo) {
    if (!(redo ? redoChange() : undoChange())) return;
    redrawView();
    drawOriginLabel();
    drawDescription();
}

void BM_FillRegion32x34(benchmark::State& state) {
    prepare();
    int which = 1;
    for (auto _ : state) {
        const int painted = fillRegion(hexMap, mapWidth, mapHeight, 1, 1, Codes[which]);
        if (painted != MapHexes) state.SkipWithError("the fill did not cover the map");
        which ^= 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MapHexes);
}
BENCHMARK(BM_FillRegion32x34)->Unit(benchmark::kMicrosecond);

// The history is emptied (untimed) every 64 fills, so that it stays small.
void BM_FillStep32x34(benchmark::State& state) {
    prepare();
    int which = 1;
    for (auto _ : state) {
        if (fillStep(Codes[which]) != MapHexes) state.SkipWithError("the fill did not cover the map");
        which ^= 1;
        benchmark::ClobberMemory();
        if (editHistory.steps.size() == 64) {
            state.PauseTiming();
            resetEditHistory();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * MapHexes);
}
BENCHMARK(BM_FillStep32x34)->Unit(benchmark::kMicrosecond);

// 64 full-map fills in a row, each step changing all 1,088 hexes; undone
// (redone) one a time, the history wound back (on) untimed at its end.
void undoRedoBench(benchmark::State& state, bool redo) {
    prepare();
    for (int i = 0; i < 64; ++i) fillStep(Codes[(i + 1) % 2]);
    if (redo)
        while (undoChange()) {
        }
    for (auto _ : state) {
        const bool atEnd = redo ? editHistory.position == editHistory.steps.size() : editHistory.position == 0;
        if (atEnd) {
            state.PauseTiming();
            while (redo ? undoChange() : redoChange()) {
            }
            state.ResumeTiming();
        }
        undoOrRedo(redo);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * MapHexes);
}
void BM_UndoFill32x34(benchmark::State& state) { undoRedoBench(state, false); }
void BM_RedoFill32x34(benchmark::State& state) { undoRedoBench(state, true); }
BENCHMARK(BM_UndoFill32x34)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoFill32x34)->Unit(benchmark::kMicrosecond);

// ---- memory of 10,000 steps ----

enum class StepMix { Paints, Strokes, Fills, Mixed };

// One step through beginChange / endChange, as the editor records it: `count`
// hexes from `first` on (in reading order) change code.
void changeHexes(int first, int count) {
    beginChange();
    for (int k = 0; k < count; ++k) {
        CellCode& cell = hexMap.cells[static_cast<std::size_t>((first + k) % MapHexes)];
        cell = cell == Codes[0] ? Codes[1] : Codes[0];
    }
    endChange();
}

// Hexes one step changes: a click's paint 1, a stroke 12 (a drag across
// most of the view's width), a full-map fill 1,088. Mixed: of every 20
// steps, 14 paints, 5 strokes and 1 fill of a quarter of the map (272 hexes).
int hexesOfStep(StepMix mix, int i) {
    switch (mix) {
        case StepMix::Paints: return 1;
        case StepMix::Strokes: return 12;
        case StepMix::Fills: return MapHexes;
        case StepMix::Mixed: return i % 20 < 14 ? 1 : i % 20 < 19 ? 12 : MapHexes / 4;
    }
    return 1;
}

// What the steps themselves hold: the step records and their changed cells.
std::size_t heldBytes(const EditHistory& history) {
    std::size_t bytes = history.steps.size() * sizeof(EditStep);
    for (const EditStep& s : history.steps) bytes += s.cells.capacity() * sizeof(CellChange);
    return bytes;
}

// Heap in use by the history after 10,000 steps (glibc's count of allocated
// bytes, the allocator's own overhead included), and what the steps hold.
void BM_History10000(benchmark::State& state, StepMix mix) {
    constexpr int Steps = 10000;
    prepare();
    std::size_t held = 0, payload = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetEditHistory();
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < Steps; ++i) changeHexes(i * 37, hexesOfStep(mix, i));
        state.PauseTiming();
        held = mallinfo2().uordblks - before;
        payload = heldBytes(editHistory);
        if (editHistory.steps.size() != Steps) state.SkipWithError("a step was not recorded");
        state.ResumeTiming();
    }
    resetEditHistory();
    state.counters["bytes"] = static_cast<double>(held);
    state.counters["bytes_per_step"] = static_cast<double>(held) / Steps;
    state.counters["payload_bytes"] = static_cast<double>(payload);
    state.SetItemsProcessed(state.iterations() * Steps);
}
BENCHMARK_CAPTURE(BM_History10000, paints, StepMix::Paints)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History10000, strokes, StepMix::Strokes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History10000, fills, StepMix::Fills)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_History10000, mixed, StepMix::Mixed)->Unit(benchmark::kMillisecond);

}  // namespace

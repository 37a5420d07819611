// kvtool render's work on the largest map (32 x 34 hexes, a 640 x 691 picture):
// laying out the tiles, the hex numbers, and the whole command's work from the
// map file's text to the PNG file. Made-up 20 x 21 tiles and font stand in for
// the data files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "kit/resources.h"
#include "platform/picture/png_file.h"
#include "storage/map_file.h"
#include "tools/maps/map_render.h"

namespace {

void fillStartupPictures() {
    for (int slot = 0; slot < TileCount; ++slot) {
        auto block = WordBuffer(buffers.tileTable).subspan(slot * TileSlotWords, TileSlotWords);
        block[0] = 20 * 8;
        block[1] = 21;
        auto pixels = blockPixels(block);
        for (int i = 0; i < 420; ++i) pixels[i] = static_cast<std::uint8_t>(1 + (slot * 11 + i) % 250);
    }
    for (int g = 1; g <= GlyphCount; ++g) {
        auto block = WordBuffer(buffers.glyphTable).subspan((g - 1) * GlyphSlotWords, GlyphSlotWords);
        block[0] = 6 * 8;
        block[1] = 6;
        auto pixels = blockPixels(block);
        for (int i = 0; i < 36; i += 3) pixels[i] = 15;
    }
}

std::string largeMapText() {
    HexMap map;
    for (int row = 1; row <= 34; ++row)
        for (int col = 1; col <= 32; ++col) map.at(col, row) = static_cast<CellCode>(10 * (1 + (col + row) % 5) + (col * row) % 7);
    return formatMapFile(32, 34, 4, map);
}

MapImage largeMap() {
    std::string text = largeMapText();
    MapImage map;
    parseMapFile(std::vector<std::uint8_t>(text.begin(), text.end()), map);
    return map;
}

void BM_RenderMap32x34(benchmark::State& state) {
    fillStartupPictures();
    MapImage map = largeMap();
    for (auto _ : state) {
        MapPicture picture = renderMap(map);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 32 * 34);
}
BENCHMARK(BM_RenderMap32x34)->Unit(benchmark::kMicrosecond);

void BM_RenderMap32x34WithNumbers(benchmark::State& state) {
    fillStartupPictures();
    MapImage map = largeMap();
    for (auto _ : state) {
        MapPicture picture = renderNumberedMap(map, 15);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 32 * 34);
}
BENCHMARK(BM_RenderMap32x34WithNumbers)->Unit(benchmark::kMicrosecond);

// From the map file's text to the PNG on the disk, as the command does it.
void BM_RenderMap32x34ToPng(benchmark::State& state) {
    fillStartupPictures();
    std::string text = largeMapText();
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::random_device rd;
    auto path = (std::filesystem::temp_directory_path() / ("kvbench-" + std::to_string(rd()) + ".png")).string();
    for (auto _ : state) {
        MapImage map;
        parseMapFile(bytes, map);
        MapPicture picture = renderMap(map);
        IndexedPicture png;
        png.width = picture.width;
        png.height = picture.height;
        png.pixels = std::move(picture.pixels);
        writeIndexedPng(path, png);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RenderMap32x34ToPng)->Unit(benchmark::kMicrosecond);

}  // namespace

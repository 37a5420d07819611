// Indexed PNG pictures: screenshots, the contact sheet and picture conversion.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/picture/palette.h"

// A PNG file that cannot be read or written: one line, naming the file.
struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;             // width * height palette indexes
    std::array<std::uint8_t, 256 * 3> palette{};  // 8-bit red, green, blue
};

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

// How a picture's rows are filtered and compressed: a zlib level (0..9) and
// libpng's filter mask (PNG_FILTER_NONE = 0x08, SUB 0x10, UP 0x20, AVG 0x40,
// PAETH 0x80; several let libpng choose per row). Both chosen by measurement,
// bench/png_bench.cpp, size and time in docs/performance.md.
struct PngCompression {
    int level = 6;
    int filters = 0x08;
};
// Screenshots: libpng's own choice for palette pictures, level 6 unfiltered.
// No other level and filter was both faster and smaller on them.
constexpr PngCompression DefaultPngCompression{6, 0x08};
// Whole maps (kvtool render and minimap): each row repeats much of the row
// above, so the UP filter gives smaller files (render 14 %, minimap 7 %) at
// the same level, and no slower.
constexpr PngCompression MapPngCompression{6, 0x20};

// The largest picture a reader takes; a larger one is refused from its header,
// before anything is decoded. Memory stays bounded whatever the file holds.
struct PictureLimit {
    int width = 4096, height = 4096;
};
constexpr PictureLimit RgbaPictureLimit{2048, 2048};
// PNG files larger than this are not read.
constexpr std::size_t PngFileLimit = 16u << 20;

// All throw PngError with a one-line message on failure. The file is
// written whole beside its place and then renamed over it.
void writeIndexedPng(const std::string& path, const IndexedPicture& picture,
                     PngCompression compression = DefaultPngCompression);
std::vector<std::uint8_t> encodeIndexedPng(const IndexedPicture& picture,
                                           PngCompression compression = DefaultPngCompression);

IndexedPicture readIndexedPng(const std::string& path, PictureLimit limit = {});
RgbaPicture readRgbaPng(const std::string& path, PictureLimit limit = RgbaPictureLimit);
// The same from bytes in memory; name is used in messages.
IndexedPicture decodeIndexedPng(std::span<const std::uint8_t> bytes, const std::string& name, PictureLimit limit = {});
RgbaPicture decodeRgbaPng(std::span<const std::uint8_t> bytes, const std::string& name,
                          PictureLimit limit = RgbaPictureLimit);

/*
 * Writes indexed PNG files and reads indexed or RGBA ones through libpng. libpng reports errors
 * through pngError, which throws std::runtime_error out of the libpng call. Each function catches
 * it only to destroy its libpng structs and rethrow, and FilePtr closes the file however the
 * function is left. Both readers share readPng, which checks the signature and reads the header,
 * then hands the structs to a body that sets transforms and reads the rows.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Throws rather than returning, as libpng requires of an error callback; warnings are dropped.
[[noreturn]] void pngError(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

void writeIndexedPng(const std::string& path, const IndexedPicture& picture, PngCompression compression) {
    // The pixel buffer must hold exactly width * height indexes, e.g. 64000 for 320 x 200, because
    // rows are taken from it at width-byte offsets below.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        throw std::runtime_error("picture has no pixels: " + path);
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    try {
        png_init_io(png, file.get());
        // Bit depth 8 with the palette colour type means one byte per pixel, each an index into
        // the 256-entry PLTE set next.
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]};
        png_set_PLTE(png, info, colours, 256);
        png_set_compression_level(png, compression.level);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.filters);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y)
            png_write_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width);
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    // Written data can still sit in the stdio buffer, so a failed flush is reported as a failed
    // write.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

namespace {

template <typename Body>
void readPng(const std::string& path, Body body) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + path);
    png_byte signature[8];
    // The signature is read here so that a non-PNG fails with a clear message; png_set_sig_bytes
    // then tells libpng these 8 bytes are already consumed.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        throw std::runtime_error("not a PNG file: " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    try {
        png_init_io(png, file.get());
        png_set_sig_bytes(png, 8);
        png_read_info(png, info);
        body(png, info);
    } catch (const std::runtime_error& e) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(path + ": " + e.what());
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

IndexedPicture readIndexedPng(const std::string& path) {
    IndexedPicture picture;
    readPng(path, [&](png_structp png, png_infop info) {
        if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
            throw std::runtime_error("not an indexed (palette) picture");
        // Pictures of 1, 2 or 4 bits are unpacked to one byte per pixel. png_read_update_info
        // applies that before the size is read, so each row fills exactly width bytes.
        if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
        png_read_update_info(png, info);
        picture.width = static_cast<int>(png_get_image_width(png, info));
        picture.height = static_cast<int>(png_get_image_height(png, info));
        if (picture.width > 4096 || picture.height > 4096) throw std::runtime_error("picture too large");
        png_colorp colours = nullptr;
        int count = 0;
        // A palette shorter than 256 entries leaves the remaining entries zero.
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count && i < 256; ++i) {
            picture.palette[i * 3] = colours[i].red;
            picture.palette[i * 3 + 1] = colours[i].green;
            picture.palette[i * 3 + 2] = colours[i].blue;
        }
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        for (int y = 0; y < picture.height; ++y)
            png_read_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, nullptr);
        png_read_end(png, nullptr);
    });
    return picture;
}

RgbaPicture readRgbaPng(const std::string& path) {
    RgbaPicture picture;
    readPng(path, [&](png_structp png, png_infop info) {
        // These transforms make every source format arrive as 8-bit RGBA. Palette and low-depth
        // grey are expanded, 16-bit is cut to 8, grey becomes RGB, and an opaque alpha of 0xFF is
        // added where none exists, so each row is width * 4 bytes.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        picture.width = static_cast<int>(png_get_image_width(png, info));
        picture.height = static_cast<int>(png_get_image_height(png, info));
        if (picture.width > 16384 || picture.height > 16384) throw std::runtime_error("picture too large");
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        for (int y = 0; y < picture.height; ++y)
            png_read_row(png, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4, nullptr);
        png_read_end(png, nullptr);
    });
    return picture;
}

/*
 * Reads and writes PNG pictures through libpng, with the file held in memory both ways. Reading
 * goes from the file's bytes (read whole, size-limited) through decodeIndexedPng or decodeRgbaPng
 * into decodePng. That function checks the signature, checks every chunk length against the file,
 * caps libpng's chunk memory, reads the header and refuses oversized pictures, then runs the
 * caller's setup to convert the format and reads every row into one vector. libpng's errors become
 * PngError thrown from its error callback; each path frees the libpng structures before passing
 * the exception on, and the read path adds the file name. Writing builds an 8-bit, 256-entry
 * palette PNG in a byte vector that writeIndexedPng then stores with replaceWholeFile.
 */
#include "platform/picture/png_file.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

#include "platform/host/file_system.h"

namespace {

// libpng calls this on any fatal error; the throw leaves the libpng call, so the caller's catch
// frees the structures and names the file.
[[noreturn]] void pngError(png_structp, png_const_charp message) { throw PngError(message); }
// Warnings are dropped without a message.
void pngWarning(png_structp, png_const_charp) {}

// No ancillary chunk (text, profiles) may take more than this, and no more
// than a few dozen of them are kept: a file of a few bytes cannot make libpng
// reserve gigabytes.
constexpr png_alloc_size_t ChunkLimit = 1u << 20;
constexpr png_uint_32 ChunkCountLimit = 64;

// Write callback: each block libpng produces is appended to the vector passed as the io pointer in
// encodeIndexedPng.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}

// The read position over the file's bytes; decodePng starts it at 8 because the signature was
// already checked.
struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Written as a comparison with the bytes left, so the check cannot overflow; a short file
    // becomes png_error, which reaches pngError and throws.
    if (length > source->bytes.size() - source->at) png_error(png, "the file ends too early");
    std::memcpy(data, source->bytes.data() + source->at, length);
    source->at += length;
}

std::uint32_t bigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// libpng reserves the length a chunk claims before reading it: every chunk
// must lie inside the file, so that no claim can ask for more than its size.
void checkChunkLengths(std::span<const std::uint8_t> bytes) {
    // Chunks start after the 8-byte signature, and each takes 12 + length bytes (length, type,
    // data, CRC). For example, an IHDR of length 13 spans 25 bytes, so the next chunk starts at
    // 33.
    std::size_t at = 8;
    // A tail shorter than a chunk header is not checked here.
    while (bytes.size() - at >= 12) {
        std::uint32_t length = bigEndian(&bytes[at]);
        // Compared with the bytes that remain rather than summed with at, so a length near 2^32
        // cannot wrap.
        if (length > bytes.size() - at - 12) throw PngError("a chunk runs past the end of the file");
        // Stops at IEND, so bytes after it are never taken for chunks.
        bool end = std::memcmp(&bytes[at + 4], "IEND", 4) == 0;
        at += 12 + length;
        if (end) break;
    }
}

// Decodes the picture: header first, checked against the limit, then the
// whole image (interlaced ones too) into rows of rowBytes each.
template <typename Setup>
void decodePng(std::span<const std::uint8_t> bytes, const std::string& name, PictureLimit limit, Setup setup,
               int& width, int& height, std::vector<std::uint8_t>& pixels, std::size_t bytesPerPixel) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw PngError("not a PNG file: " + name);
    try {
        // Chunk errors are rethrown with the name in front, like libpng's own errors below.
        checkChunkLengths(bytes);
    } catch (const PngError& e) {
        throw PngError(name + ": " + e.what());
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    try {
        Source source{bytes, 8};
        png_set_read_fn(png, &source, readBytes);
        // Tells libpng the 8 signature bytes are already consumed, which matches Source starting
        // at 8.
        png_set_sig_bytes(png, 8);
        png_set_chunk_malloc_max(png, ChunkLimit);
        png_set_chunk_cache_max(png, ChunkCountLimit);
        // Text and colour profiles are never used: skipped unread.
        static const png_byte unused[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";
        // The list holds six four-letter names separated by NULs; the count must match them.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused, 6);
        png_read_info(png, info);
        auto w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        // Refused from the header, before any pixel buffer is reserved.
        if (w > static_cast<png_uint_32>(limit.width) || h > static_cast<png_uint_32>(limit.height))
            throw PngError("the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                                     " pixels, larger than " + std::to_string(limit.width) + " x " +
                                     std::to_string(limit.height));
        // The setup's transformations must be set before png_read_update_info, so that the row
        // size below reflects them.
        setup(png, info);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The setup must leave exactly bytesPerPixel bytes per pixel (1 for indexed, 4 for RGBA);
        // any other layout is refused rather than read into a buffer of the wrong size.
        if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * bytesPerPixel)
            throw PngError("unexpected pixel layout");
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        // Computed in size_t; under the default limit an indexed picture takes at most 4096 * 4096
        // = 16 MiB.
        pixels.assign(static_cast<std::size_t>(w) * h * bytesPerPixel, 0);
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * w * bytesPerPixel;
        png_read_image(png, rows.data());
        // Reads on to IEND; a null end info discards the trailing chunks.
        png_read_end(png, nullptr);
    } catch (const PngError& e) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw PngError(name + ": " + e.what());
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

std::vector<std::uint8_t> pngFileBytes(const std::string& path) {
    FileRead read = readPath(path, PngFileLimit);
    if (!read.ok()) throw PngError("cannot open " + path + ": " + readFailureText(read.status, PngFileLimit));
    return std::move(read.bytes);
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(const IndexedPicture& picture, PngCompression compression) {
    // The pixel vector must hold exactly one byte per pixel, or the rows written below would read
    // past it.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        throw PngError("picture has no pixels");
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png_create_info_struct(png);
    try {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = {picture.palette[i * 3], picture.palette[i * 3 + 1], picture.palette[i * 3 + 2]};
        // All 256 entries are written, whatever indexes the picture uses.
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
    return out;
}

void writeIndexedPng(const std::string& path, const IndexedPicture& picture, PngCompression compression) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encodeIndexedPng(picture, compression);
    } catch (const PngError& e) {
        // The path goes after the message here, while readers put the name first.
        throw PngError(std::string(e.what()) + ": " + path);
    }
    WriteResult written = replaceWholeFile(path, bytes);
    if (!written.ok()) throw PngError("cannot write " + path + ": " + writeFailureText(written));
}

IndexedPicture decodeIndexedPng(std::span<const std::uint8_t> bytes, const std::string& name, PictureLimit limit) {
    IndexedPicture picture;
    auto setup = [&](png_structp png, png_infop info) {
        if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
            throw PngError("not an indexed (palette) picture");
        // Bit depths 1, 2 and 4 are unpacked to one byte per pixel, which the row size check in
        // decodePng requires.
        if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        // At most 256 entries are copied; entries past the file's palette keep their zero value.
        for (int i = 0; i < count && i < 256; ++i) {
            picture.palette[i * 3] = colours[i].red;
            picture.palette[i * 3 + 1] = colours[i].green;
            picture.palette[i * 3 + 2] = colours[i].blue;
        }
    };
    decodePng(bytes, name, limit, setup, picture.width, picture.height, picture.pixels, 1);
    return picture;
}

RgbaPicture decodeRgbaPng(std::span<const std::uint8_t> bytes, const std::string& name, PictureLimit limit) {
    RgbaPicture picture;
    auto setup = [](png_structp png, png_infop) {
        // Palette becomes RGB, gray below 8 bits becomes 8 bits, and transparency becomes alpha;
        // with strip_16, gray_to_rgb and a 0xFF filler, every input ends as 4 bytes per pixel.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    };
    decodePng(bytes, name, limit, setup, picture.width, picture.height, picture.pixels, 4);
    return picture;
}

IndexedPicture readIndexedPng(const std::string& path, PictureLimit limit) {
    return decodeIndexedPng(pngFileBytes(path), path, limit);
}

RgbaPicture readRgbaPng(const std::string& path, PictureLimit limit) {
    return decodeRgbaPng(pngFileBytes(path), path, limit);
}

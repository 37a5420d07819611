// Tile layer data in each format Tiled writes. Every decoder stops one tile
// past the map's size, so no input takes more memory than the map needs.
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>

#include "tools/maps/tiled_document.h"

namespace {

// Example: 1 gives "1 tile", 3 gives "3 tiles".
std::string tileCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " tile" : " tiles"); }

[[noreturn]] void wrongCount(const TiledLayer& layer, const std::string& held, std::size_t cells) {
    throw ToolError("layer \"" + layer.name + "\" holds " + held + ", not " + std::to_string(cells));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Numbers may be separated by any mix of commas and blanks, and empty fields are skipped. Tiles
// past cells are counted but not stored, so memory stays bounded while the error can still report
// the full count.
std::vector<std::uint32_t> csvGids(const TiledLayer& layer, std::size_t cells) {
    std::vector<std::uint32_t> gids;
    std::size_t count = 0, i = 0;
    const std::string& text = layer.text;
    while (i < text.size()) {
        if (text[i] == ',' || isBlank(text[i])) {
            ++i;
            continue;
        }
        std::uint64_t v = 0;
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 11) v = v * 10 + (text[i++] - '0');
        if (i == start || v > 0xFFFFFFFFu || (i < text.size() && text[i] != ',' && !isBlank(text[i])))
            throw ToolError("layer data holds something that is not a tile number");
        if (++count <= cells) gids.push_back(static_cast<std::uint32_t>(v));
    }
    if (count != cells) wrongCount(layer, tileCount(count), cells);
    return gids;
}

// Blanks are ignored anywhere; after a '=' only more '=' or blanks may follow. Each six-bit value
// is shifted into acc, and once eight bits wait the top eight come out: after two characters 12
// bits are held, one byte is emitted and 4 remain. Bits already emitted fall off the 32-bit acc,
// and the cast keeps only the low eight.
std::vector<std::uint8_t> base64Bytes(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isBlank(c)) continue;
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else {
            throw ToolError("layer data is not Base64");
        }
        if (padding) throw ToolError("layer data is not Base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    return bytes;
}

// zlib and gzip streams, inflated into at most `limit` bytes; false when the
// stream holds more.
bool inflateInto(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t limit, bool gzip,
                 const std::string& compression) {
    z_stream z{};
    // Window bits 15 read a zlib stream; adding 16 reads gzip instead.
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) throw ToolError("cannot inflate layer data");
    // The whole stream is inflated in one call with Z_FINISH into a buffer of exactly `limit`
    // bytes.
    out.assign(limit, 0);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    int status = inflate(&z, Z_FINISH);
    std::size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    if (status == Z_STREAM_END) {
        out.resize(produced);
        return true;
    }
    // A full buffer without the stream's end means the stream holds more than limit; any other
    // outcome is unsound data.
    if (z.avail_out == 0 && (status == Z_BUF_ERROR || status == Z_OK)) return false;
    throw ToolError("layer data is not sound " + compression + " data");
}

bool zstdInto(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t limit) {
    out.assign(limit, 0);
    std::size_t n = ZSTD_decompress(out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(n)) {
        // The destination is `limit` bytes, so too small a buffer means more data than the map
        // allows.
        if (ZSTD_getErrorCode(n) == ZSTD_error_dstSize_tooSmall) return false;
        throw ToolError("layer data is not sound zstd data");
    }
    out.resize(n);
    return true;
}

std::vector<std::uint32_t> binaryGids(const TiledLayer& layer, std::size_t cells) {
    std::vector<std::uint8_t> bytes = base64Bytes(layer.text);
    if (!layer.compression.empty()) {
        std::vector<std::uint8_t> raw;
        // Example: a map of 100 cells allows 404 bytes; a right-sized layer decodes to 400 and
        // ends, while a larger one fills all 404 and is reported as more than 100 tiles.
        std::size_t limit = cells * 4 + 4;  // one tile more than the map tells "too many" from "right"
        bool whole;
        if (layer.compression == "zlib" || layer.compression == "gzip")
            whole = inflateInto(bytes, raw, limit, layer.compression == "gzip", layer.compression);
        else if (layer.compression == "zstd")
            whole = zstdInto(bytes, raw, limit);
        else
            throw ToolError("layer data is compressed with \"" + layer.compression +
                             "\"; Tiled writes zlib, gzip or zstd");
        if (!whole) wrongCount(layer, "more than " + tileCount(cells), cells);
        bytes = std::move(raw);
    }
    if (bytes.size() % 4 != 0) throw ToolError("layer data does not decode to whole tile numbers");
    if (bytes.size() / 4 != cells) wrongCount(layer, tileCount(bytes.size() / 4), cells);
    std::vector<std::uint32_t> gids(cells);
    // Each tile number is four bytes, least significant first: bytes 01 00 00 80 give 0x80000001.
    for (std::size_t k = 0; k < cells; ++k)
        gids[k] = static_cast<std::uint32_t>(bytes[4 * k]) | (static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8) |
                  (static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16) |
                  (static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24);
    return gids;
}

}  // namespace

// Dispatches on how the layer was written. A layer given as numbers has its gids moved out, so its
// gids must not be read again afterwards.
std::vector<std::uint32_t> layerGids(TiledLayer& layer, std::size_t cells) {
    if (layer.numbers) {
        if (layer.gids.size() != cells) wrongCount(layer, tileCount(layer.gids.size()), cells);
        return std::move(layer.gids);
    }
    if (layer.encoding == "csv") {
        // Only Base64 data may be compressed.
        if (!layer.compression.empty()) throw ToolError("layer data in CSV cannot be compressed");
        return csvGids(layer, cells);
    }
    if (layer.encoding == "base64") return binaryGids(layer, cells);
    throw ToolError("layer data in the unknown format \"" + layer.encoding + "\"");
}

int lineAt(std::string_view text, std::size_t offset) {
    std::string_view before = text.substr(0, std::min(offset, text.size()));
    int line = 1;
    for (auto end = before.find('\n'); end != std::string_view::npos; end = before.find('\n', end + 1)) ++line;
    return line;
}

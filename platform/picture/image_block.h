// ImageBlock: a rectangular picture held in a buffer of 16-bit words. Word 0 is
// the width in pixels times 8, word 1 the height, then the pixel bytes row by row,
// two pixels to a word with the first in the low byte.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

static_assert(std::endian::native == std::endian::little,
              "word buffers hold their pixel bytes low byte first");

using WordBuffer = std::span<std::int16_t>;
using ConstWordBuffer = std::span<const std::int16_t>;

// Width in pixels: the width word divided by 8, halves to even; never negative.
inline int blockWidth(ConstWordBuffer block) {
    if (block.empty()) return 0;
    int word = block[0];
    if (word <= 0) return 0;
    int q = word / 8, r = word % 8;
    if (r > 4 || (r == 4 && (q & 1))) ++q;
    return q;
}

inline int blockHeight(ConstWordBuffer block) {
    if (block.size() < 2 || block[1] <= 0) return 0;
    return block[1];
}

// The pixel bytes that the buffer really holds after the two header words.
inline std::span<const std::uint8_t> blockPixels(ConstWordBuffer block) {
    if (block.size() < 2) return {};
    return {reinterpret_cast<const std::uint8_t*>(block.data() + 2), (block.size() - 2) * 2};
}

inline std::span<std::uint8_t> blockPixels(WordBuffer block) {
    if (block.size() < 2) return {};
    return {reinterpret_cast<std::uint8_t*>(block.data() + 2), (block.size() - 2) * 2};
}

// Byte view of a whole word buffer, as the loaders fill it.
inline std::span<std::uint8_t> bufferBytes(WordBuffer buffer) {
    return {reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() * 2};
}

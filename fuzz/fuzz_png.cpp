// The PNG reader on any bytes, as the companion tool reads pictures: indexed
// and widened to RGBA, with the limits that keep memory bounded.
#include <stdexcept>

#include "platform/picture/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    try {
        decodeIndexedPng(bytes, "fuzzed.png");
    } catch (const PngError&) {
    }
    try {
        decodeRgbaPng(bytes, "fuzzed.png");
    } catch (const PngError&) {
    }
    return 0;
}

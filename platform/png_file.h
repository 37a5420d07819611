// Indexed PNG pictures: screenshots, the contact sheet and picture conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;             // width * height palette indexes
    std::array<std::uint8_t, 256 * 3> palette{};  // 8-bit red, green, blue
};

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

// A 6-bit palette component widened to 8 bits: v * 255 / 63, rounded.
inline std::uint8_t widenComponent(std::uint8_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// Both throw std::runtime_error with a one-line message on failure.
void writeIndexedPng(const std::string& path, const IndexedPicture& picture);
IndexedPicture readIndexedPng(const std::string& path);
RgbaPicture readRgbaPng(const std::string& path);

// Indexed PNG pictures: screenshots, the contact sheet and picture conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

struct IndexedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;             // width * height palette indexes
    std::array<std::uint8_t, 256 * 3> palette{};  // 8-bit red, green, blue
};

struct RgbaPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

// Both throw std::runtime_error with a one-line message on failure.
void writeIndexedPng(const std::string& path, const IndexedPicture& picture);
IndexedPicture readIndexedPng(const std::string& path);
RgbaPicture readRgbaPng(const std::string& path);

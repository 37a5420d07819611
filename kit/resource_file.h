// Resource files (.ary, .but, .clr, .box, .gra): a 7-byte header, then the data
// that is copied unchanged into a word buffer or onto the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/picture/image_block.h"

constexpr int ResourceHeaderBytes = 7;
constexpr std::uint16_t ScreenSegment = 0xA000;

struct ResourceHeader {
    std::uint8_t signature = 0xFD;  // never tested
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

std::optional<ResourceHeader> parseResourceHeader(std::span<const std::uint8_t> bytes);

// A whole resource file around the given data.
std::vector<std::uint8_t> makeResourceFile(std::span<const std::uint8_t> data, std::uint16_t segment = 0,
                                           std::uint16_t offset = 0);

// Copies the file's data into the buffer from its first byte; the rest of the
// buffer keeps what it held. Data longer than the buffer is cut at its end.
// Ends the program ("File not found", "Input past end of file") on failure.
void loadResource(std::string_view name, WordBuffer buffer);

// Copies the file's data onto the screen at the address its header names, which
// must be the screen (segment A000h).
void loadScreenPicture(std::string_view name);

// Reads 256 packed colours and sets the palette entry by entry.
void loadPalette(std::string_view name);

// The bytes the PC's keyboard puts into its buffer for the keys the program
// knows: a plain key as its character, an extended key as 0 then its scan code.
#pragma once

#include <cstdint>

constexpr std::uint8_t KeyExtended = 0;
constexpr std::uint8_t KeyBackspace = 8;
constexpr std::uint8_t KeyEnter = 13;
constexpr std::uint8_t KeyEscape = 27;

constexpr std::uint8_t ScanF1 = 59;
constexpr std::uint8_t ScanHome = 71;
constexpr std::uint8_t ScanUp = 72;
constexpr std::uint8_t ScanLeft = 75;
constexpr std::uint8_t ScanRight = 77;
constexpr std::uint8_t ScanEnd = 79;
constexpr std::uint8_t ScanDown = 80;
constexpr std::uint8_t ScanDelete = 83;

// Ctrl and a letter give its control character: Ctrl+Z is 26.
constexpr std::uint8_t controlKey(char letter) { return static_cast<std::uint8_t>(letter & 0x1f); }

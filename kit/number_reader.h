// The tolerant reader of decimal numbers in text files (the palette and the map
// files): numbers separated by blanks, commas or line ends, in any layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct NumberReader {
    std::span<const std::uint8_t> text;
    std::size_t pos = 0;
};

enum class NumberRead { Ok, End, Bad };

// Reads the next number: blanks and line ends before it are skipped; the token
// runs to a blank, comma, line end or the end of the text; after it blanks are
// skipped and one comma or one line end (CR, CR LF or LF) is consumed.
// Bad: the token is not an optional sign followed by digits, or lies outside
// the 32-bit range.
NumberRead readNumber(NumberReader& reader, std::int32_t& value);

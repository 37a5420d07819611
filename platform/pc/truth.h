// The program's truth values: signed 16-bit, -1 for yes and 0 for no; a flag
// counts as yes when it is non-zero. Not named True and False: X11's headers
// define those as macros.
#pragma once

#include <cstdint>

constexpr std::int16_t Yes = -1;
constexpr std::int16_t No = 0;

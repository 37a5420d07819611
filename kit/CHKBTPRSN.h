// The button hit test: which rectangle of a screen's button table holds a point.
#pragma once

#include <cstdint>
#include <span>

// A button table: N left x values, then N top y, N right x, N bottom y.
using ButtonTable = std::span<const std::int16_t>;

inline int buttonCount(ButtonTable table) { return static_cast<int>(table.size() / 4); }
inline std::int16_t buttonLeft(ButtonTable t, int i) { return t[i - 1]; }
inline std::int16_t buttonTop(ButtonTable t, int i) { return t[buttonCount(t) + i - 1]; }
inline std::int16_t buttonRight(ButtonTable t, int i) { return t[2 * buttonCount(t) + i - 1]; }
inline std::int16_t buttonBottom(ButtonTable t, int i) { return t[3 * buttonCount(t) + i - 1]; }

// The highest-numbered button whose rectangle (edges included) holds (x, y),
// or -1 when none does. Never 0.
std::int16_t hitTestButton(ButtonTable table, std::int16_t x, std::int16_t y);

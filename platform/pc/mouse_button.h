// The three buttons of the mouse, and a value kept for each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

// One value for each button.
template <typename T>
struct PerButton {
    std::array<T, 3> values{};
    T& operator[](MouseButton b) { return values[static_cast<std::size_t>(b)]; }
    const T& operator[](MouseButton b) const { return values[static_cast<std::size_t>(b)]; }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
};

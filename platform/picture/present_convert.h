// Turning the indexed screen into 32-bit pixels for a window: the one place
// where the 6-bit palette becomes 8-bit colour and the 320 x 200 picture is
// scaled. Pure, so that it can be measured and tested without a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/picture/window_geometry.h"

// A 32-bit pixel for every palette index, in the target's pixel format.
using ColourTable = std::array<std::uint32_t, 256>;

// The 6-bit palette widened to 8 bits per component: v * 255 / 63, rounded.
std::array<std::uint8_t, 256 * 3> widenPalette(const std::array<std::uint8_t, 256 * 3>& palette6);

// The widened palette as 0x00RRGGBB pixels (the common 32-bit window format).
ColourTable xrgbColours(const std::array<std::uint8_t, 256 * 3>& palette6);

struct FrameTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::size_t pitchBytes = 0;  // bytes from one row to the next
};

// A rectangle of target pixels.
struct TargetRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const TargetRect&) const = default;
};

// The target pixels that show `area` of the screen (x2, y2 exclusive) in
// `view`, clipped to the target; empty when none of them are on it.
TargetRect targetRectOf(const ViewRect& view, int targetWidth, int targetHeight, int x1, int y1, int x2, int y2);

// Converts only the target pixels that show that area of the screen, exactly as
// presentFrame draws them, and returns the rectangle it wrote. The bars are
// left alone.
TargetRect presentArea(const std::uint8_t* screen, const ColourTable& colours, const ViewRect& view,
                       const FrameTarget& target, int x1, int y1, int x2, int y2);

// Fills the whole target: the screen scaled into `view` (nearest pixel, the
// mapping that windowToScreen inverts) and `border` everywhere else. A view
// reaching past the target is clipped.
void presentFrame(const std::uint8_t* screen, const ColourTable& colours, std::uint32_t border,
                  const ViewRect& view, const FrameTarget& target);

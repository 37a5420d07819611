// Index-to-colour conversion and scaling of one frame.
#include "platform/present_convert.h"

#include <algorithm>
#include <cstring>

#include "platform/pc.h"
#include "platform/palette.h"

std::array<std::uint8_t, 256 * 3> widenPalette(const std::array<std::uint8_t, 256 * 3>& palette6) {
    std::array<std::uint8_t, 256 * 3> wide{};
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = widenComponent(palette6[i]);
    return wide;
}

ColourTable xrgbColours(const std::array<std::uint8_t, 256 * 3>& palette6) {
    auto wide = widenPalette(palette6);
    ColourTable colours{};
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = std::uint32_t{wide[i * 3]} << 16 | std::uint32_t{wide[i * 3 + 1]} << 8 | wide[i * 3 + 2];
    return colours;
}

namespace {

// Steps by pitchBytes in bytes, because rows in the target may be wider than width pixels.
std::uint32_t* rowOf(const FrameTarget& target, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                            static_cast<std::size_t>(y) * target.pitchBytes);
}

// One screen row scaled into the visible view columns [from, to) of a target
// row, where `out` is the target pixel that shows view column `from`.
void expandRow(const std::uint8_t* source, const ColourTable& colours, int viewWidth, int from, int to,
               std::uint32_t* out) {
    // Fast path for a whole-number view shown in full: each screen pixel is repeated scale times,
    // e.g. 3 times for a view 960 pixels wide.
    if (viewWidth % ScreenWidth == 0 && from == 0 && to == viewWidth) {
        const int scale = viewWidth / ScreenWidth;
        for (int x = 0; x < ScreenWidth; ++x) {
            const std::uint32_t c = colours[source[x]];
            for (int k = 0; k < scale; ++k) *out++ = c;
        }
        return;
    }
    for (int x = 0; x < ScreenWidth; ++x) {
        // Screen column x fills view columns [viewEdge(x), viewEdge(x + 1)), clipped to [from, to)
        // and written relative to from. At width 480, column 0 covers view columns 0 and 1, and
        // column 1 covers column 2.
        const int a = std::max(viewEdge(x, ScreenWidth, viewWidth), from);
        const int b = std::min(viewEdge(x + 1, ScreenWidth, viewWidth), to);
        if (a >= b) continue;
        std::fill(out + (a - from), out + (b - from), colours[source[x]]);
    }
}

}  // namespace

void presentFrame(const std::uint8_t* screen, const ColourTable& colours, std::uint32_t border,
                  const ViewRect& view, const FrameTarget& target) {
    // the part of the view inside the target, in view coordinates
    const int fromX = std::clamp(-view.x, 0, std::max(view.width, 0));
    // The visible span in view columns and in target columns. E.g. view.x -10, width 640 and
    // target 600 give view columns 10 to 610 and target columns 0 to 600, the same 600 pixels.
    const int toX = std::clamp(target.width - view.x, fromX, std::max(view.width, 0));
    const int left = std::clamp(view.x, 0, target.width);
    const int right = std::clamp(view.x + view.width, left, target.width);

    int copiedFrom = -1;  // target row holding the last expanded screen row
    int lastSource = -1;
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = rowOf(target, y);
        const int vy = y - view.y;
        if (vy < 0 || vy >= view.height || left >= right) {
            std::fill(row, row + target.width, border);
            continue;
        }
        std::fill(row, row + left, border);
        std::fill(row + right, row + target.width, border);
        // nearest screen row: the inverse of windowToScreen's mapping
        const int source = static_cast<int>(static_cast<long long>(vy) * ScreenHeight / view.height);
        // A target row that shows the same screen row as the row before copies that row's
        // converted span instead of expanding it again, so at 3x each screen row is expanded once
        // and copied twice. The borders are already filled.
        if (source == lastSource && copiedFrom >= 0) {
            std::memcpy(row + left, rowOf(target, copiedFrom) + left,
                        static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
            continue;
        }
        expandRow(screen + source * ScreenWidth, colours, view.width, fromX, toX, row + left);
        lastSource = source;
        copiedFrom = y;
    }
}

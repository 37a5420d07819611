// Letter-boxing, whole-number scaling and the window-to-driver mapping.
#include "platform/picture/window_geometry.h"

#include <algorithm>

#include "platform/pc/pc.h"

namespace {

int shownRows(bool aspect) { return aspect ? AspectRows : ScreenHeight; }

// floor(a * b / c) for non-negative b, c > 0 and any a, without overflow for
// window-sized numbers.
int scaleDown(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long q = p / c;
    if (p % c != 0 && p < 0) --q;
    return static_cast<int>(q);
}

}  // namespace

WindowSize windowSizeForScale(int scale, bool aspect) {
    scale = std::max(scale, 1);
    return {ScreenWidth * scale, shownRows(aspect) * scale};
}

int scaleThatFits(int scale, bool aspect, int width, int height) {
    scale = std::max(scale, 1);
    if (width <= 0 || height <= 0) return scale;
    while (scale > 1) {
        const WindowSize size = windowSizeForScale(scale, aspect);
        if (size.width <= width && size.height <= height) break;
        --scale;
    }
    return scale;
}

ViewRect fitView(int windowWidth, int windowHeight, bool aspect) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    const int rows = shownRows(aspect);
    int scale = std::min(windowWidth / ScreenWidth, windowHeight / rows);
    ViewRect view;
    if (scale >= 1) {
        view.width = ScreenWidth * scale;
        view.height = rows * scale;
    } else if (static_cast<long long>(windowWidth) * rows <= static_cast<long long>(windowHeight) * ScreenWidth) {
        view.width = windowWidth;
        view.height = std::max(1, windowWidth * rows / ScreenWidth);
    } else {
        view.height = windowHeight;
        view.width = std::max(1, windowHeight * ScreenWidth / rows);
    }
    view.x = (windowWidth - view.width) / 2;
    view.y = (windowHeight - view.height) / 2;
    return view;
}

int viewScale(const ViewRect& view) { return view.width / ScreenWidth; }

int viewEdge(int index, int count, int viewSize) {
    // ceil(index * viewSize / count): the first view pixel whose source,
    // floor(pixel * count / viewSize), is `index`
    return static_cast<int>((static_cast<long long>(index) * viewSize + count - 1) / count);
}

ScreenPoint windowToScreen(const ViewRect& view, int windowX, int windowY) {
    int x = scaleDown(windowX - view.x, ScreenWidth, std::max(view.width, 1));
    int y = scaleDown(windowY - view.y, ScreenHeight, std::max(view.height, 1));
    return {std::clamp(x, 0, ScreenWidth - 1), std::clamp(y, 0, ScreenHeight - 1)};
}

ScreenPoint windowToDriver(const ViewRect& view, int windowX, int windowY) {
    ScreenPoint p = windowToScreen(view, windowX, windowY);
    // pixelX halves with halves to even, so 2x + 1 would land on x + 1 for odd
    // columns; 2x always comes back as x
    return {p.x * 2, p.y};
}

// The emulated PC's state and the entry points through which backends feed it.
#include "platform/pc/pc.h"

#include <algorithm>

Pc pc;

void resetPc() { pc = Pc{}; }

void driverMoveTo(int x, int y) {
    MouseDriver& m = pc.mouse;
    m.x = static_cast<std::int16_t>(std::clamp<int>(x, m.minX, std::max(m.minX, m.maxX)));
    m.y = static_cast<std::int16_t>(std::clamp<int>(y, m.minY, std::max(m.minY, m.maxY)));
    ++pc.eventSerial;
}

void driverPress(MouseButton button) {
    MouseDriver& m = pc.mouse;
    std::int16_t& count = m.presses[button];
    if (count < 32767) ++count;
    m.down[button] = true;
    m.pressX[button] = m.x;
    m.pressY[button] = m.y;
    ++pc.eventSerial;
}

void driverRelease(MouseButton button) {
    MouseDriver& m = pc.mouse;
    if (!m.down[button]) return;
    m.down[button] = false;
    m.releaseX[button] = m.x;
    m.releaseY[button] = m.y;
    ++pc.eventSerial;
}

void driverWheel(int notches) {
    pc.mouse.wheel = static_cast<std::int16_t>(std::clamp(pc.mouse.wheel + notches, -32767, 32767));
    ++pc.eventSerial;
}

void keyboardShiftFlags(std::uint8_t flags) { pc.shiftFlags = flags; }

void keyboardPush(std::uint8_t byte) {
    // a PC's type-ahead buffer is small; ours only guards against a runaway source
    if (pc.keys.size() < 4096) pc.keys.push_back(byte);
    ++pc.eventSerial;
}

void requestClose() {
    pc.closeRequested = true;
    ++pc.eventSerial;
}

bool takeCloseRequest() {
    bool was = pc.closeRequested;
    pc.closeRequested = false;
    return was;
}

bool pointerVisible() { return pc.mouse.showLevel >= 0; }

void markScreenChanged() { pc.changed = ChangedArea{{ScreenRect{0, 0, ScreenWidth, ScreenHeight}}, 1}; }

namespace {

bool touches(const ScreenRect& a, const ScreenRect& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

long long area(const ScreenRect& r) { return static_cast<long long>(r.x2 - r.x1) * (r.y2 - r.y1); }

}  // namespace

// Rectangles that touch or overlap become one; when there would be more than
// MaxChangedRects, the new one joins the rectangle that grows least by it. A
// burst of drawing in one place (a view redraw, a line of text) stays one
// rectangle, and scattered small changes stay small.
void markChanged(int x1, int y1, int x2, int y2) {
    ScreenRect r{std::max(x1, 0), std::max(y1, 0), std::min(x2, ScreenWidth), std::min(y2, ScreenHeight)};
    if (r.empty()) return;
    ChangedArea& c = pc.changed;
    if (c.count == 1 && touches(c.rects[0], r)) {  // the common case: drawing grows one area
        c.rects[0] = unite(c.rects[0], r);
        return;
    }
    for (;;) {
        int join = -1;
        for (int i = 0; i < c.count && join < 0; ++i)
            if (touches(c.rects[i], r)) join = i;
        if (join < 0 && c.count == MaxChangedRects) {
            long long best = 0;
            for (int i = 0; i < c.count; ++i) {
                const long long growth = area(unite(c.rects[i], r)) - area(c.rects[i]);
                if (join < 0 || growth < best) {
                    join = i;
                    best = growth;
                }
            }
        }
        if (join < 0) break;
        r = unite(r, c.rects[join]);
        c.rects[join] = c.rects[--c.count];  // and look again: the union may touch others
    }
    c.rects[c.count++] = r;
}

bool screenChanged() { return pc.changed.count > 0; }

ChangedArea takeChangedArea() {
    ChangedArea taken = pc.changed;
    pc.changed = {};
    return taken;
}

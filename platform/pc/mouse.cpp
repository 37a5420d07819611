// The emulated Microsoft-compatible mouse driver.
#include "platform/pc/mouse.h"

#include <algorithm>

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "platform/pc/real_input.h"
#include "platform/pc/waiting.h"

// Puts back the full 640 by 200 range, clears the press counts and hides the pointer, but leaves
// the position, held buttons and wheel as they were; 3 is the button count it reports.
std::int16_t mouseReset() {
    if (!backendMousePresent()) return 0;
    MouseDriver& m = pc.mouse;
    m.minX = 0; m.maxX = 639; m.minY = 0; m.maxY = 199;
    m.presses = {};
    m.showLevel = -1;  // the reset leaves the pointer hidden
    return 3;
}

// The level only climbs as far as 0: after two hides from -1 it stands at -3 and takes three shows
// to be visible, while shows on a visible pointer change nothing.
void mouseShow() {
    if (pc.mouse.showLevel < 0) ++pc.mouse.showLevel;
}

void mouseHide() { --pc.mouse.showLevel; }

void mousePosition(std::int16_t& x, std::int16_t& y) {
    gatherInput(InputUse::Position);
    x = pc.mouse.x;
    y = pc.mouse.y;
}

void mousePresses(std::int16_t& left, std::int16_t& middle, std::int16_t& right) {
    gatherInput(InputUse::Presses);
    auto& p = pc.mouse.presses;
    left = p[MouseButton::Left];
    right = p[MouseButton::Right];
    middle = p[MouseButton::Middle];
    p = {};
    // A press of the middle button alone counts as an empty poll for the waiting rule.
    if (left == 0 && right == 0 && middle == 0) pollCameBackEmpty(PollKind::Mouse);
    else pollTookInput();
}

void mouseSetLimits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    MouseDriver& m = pc.mouse;
    m.minX = std::min(x1, x2); m.maxX = std::max(x1, x2);
    m.minY = std::min(y1, y2); m.maxY = std::max(y1, y2);
    m.x = std::clamp(m.x, m.minX, m.maxX);
    m.y = std::clamp(m.y, m.minY, m.maxY);
}

std::int16_t pixelX(std::int16_t driverX) {
    int x = driverX;
    // Worked: 3 gives 1, odd with an odd half, so 2; 5 gives 2 and stays; -1 gives -1 and becomes
    // 0.
    int q = x >= 0 ? x / 2 : -((-x + 1) / 2);  // rounded down
    if ((x & 1) && (q & 1)) ++q;              // a half goes to the even neighbour
    return static_cast<std::int16_t>(q);
}

bool pollClick(Click& click) {
    if (!pollPress()) return false;
    std::int16_t x, y;
    mousePosition(x, y);
    click.x = pixelX(x);
    click.y = y;
    return true;
}

bool pollPress() {
    std::int16_t left, middle, right;
    mousePresses(left, middle, right);
    return left != 0 || right != 0;
}

bool pollPressAt(Press& press) {
    std::int16_t left, middle, right;
    mousePresses(left, middle, right);
    if (left == 0 && right == 0) return false;
    press.left = left != 0;
    press.right = right != 0;
    const MouseButton button = press.left ? MouseButton::Left : MouseButton::Right;
    // When both buttons arrived, the point reported is where the left one went down.
    press.x = pixelX(pc.mouse.pressX[button]);
    press.y = pc.mouse.pressY[button];
    return true;
}

bool mouseButtonDown(MouseButton button, std::int16_t& releaseX, std::int16_t& releaseY) {
    // Hands over everything queued before the next unread press, so a release that came first is
    // seen.
    gatherInput(InputUse::Keys);  // everything up to the next press
    releaseX = pixelX(pc.mouse.releaseX[button]);
    releaseY = pc.mouse.releaseY[button];
    return pc.mouse.down[button];
}

std::int16_t mouseWheel() {
    gatherInput(InputUse::Keys);
    std::int16_t notches = pc.mouse.wheel;
    pc.mouse.wheel = 0;
    return notches;
}

// Mouse services: the six driver operations in driver units (x 0..639, y 0..199)
// and the click poll that every interactive screen runs.
#pragma once

#include <cstdint>

#include "platform/pc/mouse_button.h"

struct Click {
    std::int16_t x = 0;  // screen pixels, already scaled by pixelX
    std::int16_t y = 0;
};

// 0 when no mouse; otherwise the button count the driver reports.
std::int16_t mouseReset();
void mouseShow();
void mouseHide();
void mousePosition(std::int16_t& x, std::int16_t& y);
// Reads and resets the press counters: left, middle, right (argument order).
void mousePresses(std::int16_t& left, std::int16_t& middle, std::int16_t& right);
void mouseSetLimits(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Driver x to screen x: x / 2 rounded to nearest, halves to even (639 gives 320).
std::int16_t pixelX(std::int16_t driverX);

// True when a left or right press arrived since the last poll; the click's point
// is where the pointer is now. Middle presses are consumed and never count.
bool pollClick(Click& click);

// True when a left or right press arrived since the last poll; the position is
// not read. Used by the screens that only wait to be dismissed.
bool pollPress();

// Beyond the press counters (used only outside the classic switch).
struct Press {
    bool left = false, right = false;
    std::int16_t x = 0, y = 0;  // screen pixels where the button went down
};
// As pollClick, with the point where the button was pressed rather than where
// the pointer is now.
bool pollPressAt(Press& press);
// Whether the button is held down now; when not, where it was released
// (screen pixels).
bool mouseButtonDown(MouseButton button, std::int16_t& releaseX, std::int16_t& releaseY);
// Wheel notches since the last call, negative up; reading clears them.
std::int16_t mouseWheel();

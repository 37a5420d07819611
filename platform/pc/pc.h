// The emulated PC: frame buffer, palette, display mode, text screen, mouse
// driver and keyboard buffer. The services in this folder work on it; a backend
// feeds it input and shows it. Nothing above platform/ touches it directly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/pc/mouse_button.h"

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenBytes = ScreenWidth * ScreenHeight;

// A rectangle of screen pixels; the right and bottom edges are exclusive.
struct ScreenRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty() const { return x1 >= x2 || y1 >= y2; }
    bool operator==(const ScreenRect&) const = default;
};

// What was drawn since a backend last showed the screen: a few rectangles that
// together cover every pixel written since then (sometimes a little more).
constexpr int MaxChangedRects = 4;
struct ChangedArea {
    std::array<ScreenRect, MaxChangedRects> rects{};
    int count = 0;
};

struct MouseDriver {
    std::int16_t x = 320, y = 100;          // driver units: x 0..639, y 0..199
    std::int16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
    PerButton<std::int16_t> presses;
    int showLevel = -1;                     // visible at 0, as the driver counts
    // What a driver reports beyond the press counters: the buttons held down
    // now, where each button was last pressed, and wheel notches not yet read
    // (negative up), and where each was last released. Only the editor's
    // additions read them.
    PerButton<bool> down;
    PerButton<std::int16_t> pressX, pressY, releaseX, releaseY;
    std::int16_t wheel = 0;
};

// Input from a real device, queued until a poll hands it over (real_input.h).
struct QueuedInput {
    enum Kind : std::uint8_t { Pointer, Press, Key, Close, Release, Wheel, Shift } kind = Pointer;
    int x = 0, y = 0;                       // Pointer: driver units
    MouseButton button = MouseButton::Left; // Press, Release
    std::uint8_t byte = 0;                  // Key; Shift: the keyboard flags
    int notches = 0;                        // Wheel
};

struct RealInput {
    std::deque<QueuedInput> queue;
    bool pressHandedOver = false;           // the position read after it gets nothing more
};

// What the waiting rule remembers (waiting.h).
struct EmptyPollRecord {
    bool seen = false;
    std::uint32_t events = 0;               // eventSerial then
    std::uint32_t taken = 0;                // WaitRecord::taken then
};

struct WaitRecord {
    std::uint32_t taken = 0;                // counts polls that took input
    EmptyPollRecord lastEmptyMousePoll, lastEmptyKeyPoll;
};

// The BIOS keyboard flags that the editor's additions read.
constexpr std::uint8_t ShiftHeld = 0x03;  // either shift key
constexpr std::uint8_t CtrlHeld = 0x04;
constexpr std::uint8_t AltHeld = 0x08;

struct Pc {
    std::array<std::uint8_t, ScreenBytes> screen{};
    std::array<std::uint8_t, 256 * 3> palette{};  // 6-bit red, green, blue
    bool graphicsMode = false;
    ChangedArea changed{{ScreenRect{0, 0, ScreenWidth, ScreenHeight}}, 1};  // what a backend has yet to show

    // text output: the line being built and the 1-based column of the next character
    std::string textLine;
    int textColumn = 1;
    int cellRow = 0, cellColumn = 0;              // 8 x 8 text cells in graphics mode

    MouseDriver mouse;
    std::deque<std::uint8_t> keys;                // an extended key is 0 then its scan code
    std::uint32_t eventSerial = 0;                // counts input events delivered
    bool closeRequested = false;                  // the window was closed from outside
    RealInput realInput;
    WaitRecord waiting;
    std::uint8_t shiftFlags = 0;                  // ShiftHeld, CtrlHeld as held now
    std::string caption;                          // the window title's addition; empty: none
    bool captionUnsaved = false;                  // the title marks unsaved changes
};

extern Pc pc;

// Resets the whole machine to its power-on state (tests use it between cases).
void resetPc();

// Input delivered by a backend. Each counts as one event.
void driverMoveTo(int x, int y);
void driverPress(MouseButton button);
void driverRelease(MouseButton button);
void driverWheel(int notches);  // negative: away from the user (up)
void keyboardShiftFlags(std::uint8_t flags);
void keyboardPush(std::uint8_t byte);
void requestClose();

// True once when the window has been closed from outside since the last call.
bool takeCloseRequest();

bool pointerVisible();

// The drawing services record what they drew; a backend takes it when it shows
// the screen. A rectangle is clipped to the screen, edges x2 and y2 exclusive.
void markScreenChanged();
void markChanged(int x1, int y1, int x2, int y2);
bool screenChanged();
ChangedArea takeChangedArea();

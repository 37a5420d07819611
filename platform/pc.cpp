// The emulated PC's state and the entry points through which backends feed it.
#include "platform/pc.h"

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
    std::int16_t& count = pc.mouse.presses[button];
    if (count < 32767) ++count;
    ++pc.eventSerial;
}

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

bool closeRequestPending() { return pc.closeRequested; }

bool pointerVisible() { return pc.mouse.showLevel >= 0; }

void markScreenChanged() { pc.screenChanged = true; }

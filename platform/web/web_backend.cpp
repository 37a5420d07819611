// The web backend's side of the emulated PC: the canvas as the display, DOM
// input from the page's queue, and honest waiting: an empty poll suspends the
// program (Asyncify) until the page queues the next event. No timer anywhere.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/backend.h"
#include "platform/pc.h"
#include "platform/present_convert.h"
#include "platform/web/web_page.h"
#include "platform/window_geometry.h"

namespace {

struct WebState {
    bool started = false;   // the page's listeners are installed
    bool shown = false;     // graphics mode: the canvas is on the page
    int areaWidth = 0, areaHeight = 0;
    bool aspect = false;
    ViewRect view;
    bool needsPresent = true;
    bool pointerShown = true;
    std::array<std::uint8_t, 256 * 3> shownPalette{};
};

WebState web;
std::array<std::uint32_t, ScreenBytes> rgba{};

// The event count at the previous empty poll of each kind, and the key polls
// counted at the previous empty mouse poll (see backendIdle).
std::array<std::uint32_t, 2> serialAtEmptyPoll{};
std::uint32_t keyPollsAtEmptyMousePoll = 0;

void startPage() {
    if (web.started) return;
    web.started = true;
    kv_start_page();
}

void placeCanvas() {
    web.view = fitView(web.areaWidth, web.areaHeight, web.aspect);
    kv_place_canvas(web.view.x, web.view.y, web.view.width, web.view.height);
    web.needsPresent = true;
}

void movePointer(int areaX, int areaY) {
    const ScreenPoint p = windowToDriver(web.view, areaX, areaY);
    driverMoveTo(p.x, p.y);
}

void takeEvents() {
    std::int32_t v[3];
    for (;;) {
        switch (kv_take_event(v)) {
            case NoEvent: return;
            case PointerMoved: movePointer(v[0], v[1]); break;
            case ButtonPressed:
                if (v[0] < 0 || v[0] > 2) break;
                movePointer(v[1], v[2]);  // the press happened here
                driverPress(static_cast<MouseButton>(v[0]));
                break;
            case KeyTyped: keyboardPush(static_cast<std::uint8_t>(v[0])); break;
            case AreaResized:
                web.areaWidth = v[0];
                web.areaHeight = v[1];
                web.aspect = v[2] != 0;
                placeCanvas();
                break;
            default: break;
        }
    }
}

std::uint32_t rgbaPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // bytes R, G, B, A in memory (wasm is little-endian)
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | 0xFF000000u;
}

void presentIfChanged() {
    if (!web.shown) return;
    // Applied only here, when the program waits: its hide/draw/show brackets
    // around drawing never make the pointer flicker.
    const bool visible = pointerVisible();
    if (visible != web.pointerShown) {
        kv_show_pointer(visible ? 1 : 0);
        web.pointerShown = visible;
    }
    const bool paletteChanged = web.shownPalette != pc.palette;
    if (!pc.screenChanged && !paletteChanged && !web.needsPresent) return;
    const auto wide = widenPalette(pc.palette);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i) colours[i] = rgbaPixel(wide[i * 3], wide[i * 3 + 1], wide[i * 3 + 2]);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = colours[pc.screen[i]];
    kv_present(reinterpret_cast<const std::uint8_t*>(rgba.data()));
    pc.screenChanged = false;
    web.shownPalette = pc.palette;
    web.needsPresent = false;
}

// Suspends until something reaches the emulated PC; a resized area meanwhile
// only places and shows the canvas again.
void waitForInput() {
    const std::uint32_t start = pc.eventSerial;
    while (pc.eventSerial == start) {
        presentIfChanged();
        kv_wait_input();
        takeEvents();
    }
}

}  // namespace

bool backendMousePresent() { return true; }
bool backendDisplayPresent() { return true; }

void backendModeChanged(bool graphics) {
    startPage();
    takeEvents();  // the area's size
    web.shown = graphics;
    web.needsPresent = true;
    kv_display_mode(graphics ? 1 : 0);
}

void backendPump() {
    if (web.started) takeEvents();
}

// A poll found nothing new. Show the screen if it changed, then wait for the
// next event unless one arrived since the previous empty poll of this kind: a
// key that came while the program polled the mouse is then read at once by the
// key poll that follows. A mouse poll also does not wait while keys are waiting
// for a program that reads them (it polled the keyboard since the last empty
// mouse poll); keys left for a screen that never reads them do not count.
void backendIdle(PollKind kind) {
    if (!web.shown) return;
    std::uint32_t& remembered = serialAtEmptyPoll[kind == PollKind::Mouse ? 0 : 1];
    bool wait = pc.eventSerial == remembered;
    if (kind == PollKind::Mouse) {
        if (!pc.keys.empty() && pc.keyPolls != keyPollsAtEmptyMousePoll) wait = false;
        keyPollsAtEmptyMousePoll = pc.keyPolls;
    }
    presentIfChanged();
    if (wait) waitForInput();
    remembered = pc.eventSerial;
}

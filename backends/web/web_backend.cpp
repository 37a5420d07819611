// The web backend's side of the emulated PC: the canvas as the display, DOM
// input from the page's queue into the emulated PC's (platform/pc/real_input.h),
// and honest waiting: when the program waits (platform/pc/waiting.h) it suspends
// (Asyncify) until the page queues the next event. No timer anywhere.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "platform/picture/present_convert.h"
#include "platform/pc/real_input.h"
#include "backends/web/web_page.h"
#include "platform/picture/window_geometry.h"

namespace {

// The page's own title (index.html), as the window's.
constexpr const char* PageTitle = "Kelvane Map Editor V1.2";

struct WebState {
    bool started = false;   // the page's listeners are installed
    bool shown = false;     // graphics mode: the canvas is on the page
    int areaWidth = 0, areaHeight = 0;
    bool aspect = false;
    ViewRect view;
    bool needsPresent = true;
    bool pointerShown = true;
    std::array<std::uint8_t, 256 * 3> shownPalette{};
    std::string shownTitle = PageTitle;  // its leading "*" is the unsaved mark
};

WebState web;
std::array<std::uint32_t, ScreenBytes> rgba{};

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
    queuePointer(p.x, p.y);
}

// The Shift and Ctrl keys as the program's keyboard flags see them.
void followModifiers(std::int32_t held) {
    std::uint8_t flags = 0;
    if (modifierHeld(held, ModifierKey::Shift)) flags |= ShiftHeld;
    if (modifierHeld(held, ModifierKey::Ctrl)) flags |= CtrlHeld;
    if (modifierHeld(held, ModifierKey::Alt)) flags |= AltHeld;
    queueShiftFlags(flags);
}

void takeEvents() {
    std::int32_t v[4];
    for (;;) {
        const auto kind = static_cast<WebEvent>(kv_take_event(v));
        if (kind == WebEvent::NoEvent) return;
        if (kind != WebEvent::AreaResized) followModifiers(v[3]);
        switch (kind) {
            case WebEvent::PointerMoved: movePointer(v[0], v[1]); break;
            case WebEvent::ButtonPressed:
            case WebEvent::ButtonReleased:
                if (v[0] < 0 || v[0] > 2) break;
                movePointer(v[1], v[2]);  // where it happened
                if (kind == WebEvent::ButtonPressed) queuePress(static_cast<MouseButton>(v[0]));
                else queueRelease(static_cast<MouseButton>(v[0]));
                break;
            case WebEvent::WheelTurned:
                movePointer(v[1], v[2]);
                if (v[0] != 0) queueWheel(v[0]);
                break;
            case WebEvent::KeyTyped: queueKey(static_cast<std::uint8_t>(v[0])); break;
            case WebEvent::AreaResized:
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

// "*Kelvane Map Editor V1.2 - 03.05", as the window's title: the unsaved mark
// first, then the program's caption (platform/pc/screen.h). The page hears of
// it only when it changed.
void followCaption() {
    std::string title = pc.captionUnsaved ? "*" : "";
    title += PageTitle;
    if (!pc.caption.empty()) title += " - " + pc.caption;
    if (title == web.shownTitle) return;
    web.shownTitle = title;
    kv_set_title(title.c_str(), pc.captionUnsaved ? 1 : 0);
}

void presentIfChanged() {
    if (!web.shown) return;
    followCaption();
    // Applied only here, when the program waits: its hide/draw/show brackets
    // around drawing never make the pointer flicker.
    const bool visible = pointerVisible();
    if (visible != web.pointerShown) {
        kv_show_pointer(visible ? 1 : 0);
        web.pointerShown = visible;
    }
    const bool paletteChanged = web.shownPalette != pc.palette;
    if (!screenChanged() && !paletteChanged && !web.needsPresent) return;
    const auto wide = widenPalette(pc.palette);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i) colours[i] = rgbaPixel(wide[i * 3], wide[i * 3 + 1], wide[i * 3 + 2]);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = colours[pc.screen[i]];
    kv_present(reinterpret_cast<const std::uint8_t*>(rgba.data()));
    takeChangedArea();  // the whole screen was sent
    web.shownPalette = pc.palette;
    web.needsPresent = false;
}

// Suspends until input for the emulated PC is queued; a resized area
// meanwhile only places and shows the canvas again.
void waitForInput() {
    while (!inputQueued()) {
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

void backendWait() {
    if (!web.shown) return;
    presentIfChanged();
    waitForInput();
}

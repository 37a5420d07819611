// Presenting the emulated screen in the window through the window's own
// surface. No SDL_Renderer: on a machine without a GPU that would load a
// software OpenGL stack and multiply the program's memory for nothing.
#include <array>
#include <string>

#include "platform/pc/pc.h"
#include "platform/picture/present_convert.h"
#include "backends/window/window_state.h"

namespace {

// Used when the window surface is not 32 bits per pixel: frames are made here
// and blitted (SDL converts the format).
SDL_Surface* staging = nullptr;

// What the window shows now, to tell a small change from one that needs the
// whole window drawn again.
struct Shown {
    std::array<std::uint8_t, 256 * 3> palette{};
    ColourTable colours{};          // pc.palette in the target's format
    Uint32 format = 0;              // the pixel format the colours were made for
    const SDL_Surface* surface = nullptr;
    int width = 0, height = 0;
    bool valid = false;             // false: nothing of the above is on the window yet
};
Shown shown;

void refreshColours(const SDL_PixelFormat* format) {
    if (shown.valid && shown.format == format->format && shown.palette == pc.palette) return;
    auto wide = widenPalette(pc.palette);
    for (int i = 0; i < 256; ++i)
        shown.colours[i] = SDL_MapRGB(format, wide[i * 3], wide[i * 3 + 1], wide[i * 3 + 2]);
    shown.format = format->format;
    shown.palette = pc.palette;
}

// Converts the whole frame, or only the changed rectangles, into a 32-bit
// surface; `rects` receives the window rectangles written.
struct WindowRects {
    std::array<SDL_Rect, MaxChangedRects> rects{};
    int count = 0;
};

void drawInto(SDL_Surface* surface, bool whole, const ChangedArea& changed, WindowRects& written) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    FrameTarget target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                       static_cast<std::size_t>(surface->pitch)};
    const ViewRect view = fitView(surface->w, surface->h, windowState.options.aspect);
    if (whole) {
        presentFrame(pc.screen.data(), shown.colours, SDL_MapRGB(surface->format, 0, 0, 0), view, target);
        written.rects[written.count++] = {0, 0, surface->w, surface->h};
    } else {
        for (int i = 0; i < changed.count; ++i) {
            const ScreenRect& c = changed.rects[i];
            const TargetRect t = presentArea(pc.screen.data(), shown.colours, view, target, c.x1, c.y1, c.x2, c.y2);
            if (!t.empty()) written.rects[written.count++] = {t.x, t.y, t.width, t.height};
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void followPointerVisibility() {
    // Applied only here, when the program waits: its hide/draw/show brackets
    // around drawing never make the pointer flicker.
    const bool visible = pointerVisible();
    if (visible != windowState.cursorShown) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        windowState.cursorShown = visible;
    }
}

// "*Kelvane Map Editor V1.2 - 03.05": the unsaved mark first, as editors do.
void followCaption() {
    std::string title = pc.captionUnsaved ? "*" : "";
    title += WindowTitle;
    if (!pc.caption.empty()) title += " - " + pc.caption;
    if (title == windowState.shownTitle) return;
    windowState.shownTitle = title;
    SDL_SetWindowTitle(windowState.window, title.c_str());
}

}  // namespace

void releasePresentation() {
    SDL_FreeSurface(staging);
    staging = nullptr;
    shown.valid = false;
}

ViewRect currentView() {
    int w = 0, h = 0;
    if (windowState.window) SDL_GetWindowSize(windowState.window, &w, &h);
    return fitView(w, h, windowState.options.aspect);
}

// Only what was drawn since the last present is converted and sent to the
// display. The whole window goes when the palette, the window's size or
// surface, the view's shape or the display mode changed, or the window was
// exposed (needsPresent).
void presentIfChanged() {
    if (!windowState.shown) return;
    followPointerVisibility();
    followCaption();
    const bool paletteChanged = shown.palette != pc.palette;
    if (!screenChanged() && !paletteChanged && !windowState.needsPresent && shown.valid) return;

    SDL_Surface* surface = SDL_GetWindowSurface(windowState.window);
    if (!surface) return;  // minimised or being resized: shown at the next change
    const bool whole = !shown.valid || paletteChanged || windowState.needsPresent || surface != shown.surface ||
                       surface->w != shown.width || surface->h != shown.height;
    const ChangedArea changed = takeChangedArea();
    WindowRects written;
    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        if (!staging || staging->w != surface->w || staging->h != surface->h) {
            SDL_FreeSurface(staging);
            staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!staging) {
                markScreenChanged();  // nothing was shown: keep it for the next try
                return;
            }
        }
        target = staging;
    }
    refreshColours(target->format);
    drawInto(target, whole, changed, written);
    if (target == staging)
        for (int i = 0; i < written.count; ++i) SDL_BlitSurface(staging, &written.rects[i], surface, &written.rects[i]);
    if (whole) SDL_UpdateWindowSurface(windowState.window);
    else if (written.count > 0) SDL_UpdateWindowSurfaceRects(windowState.window, written.rects.data(), written.count);
    shown.surface = surface;
    shown.width = surface->w;
    shown.height = surface->h;
    shown.valid = true;
    windowState.needsPresent = false;
}

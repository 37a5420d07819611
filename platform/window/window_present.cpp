// Presenting the emulated screen in the window through the window's own
// surface. No SDL_Renderer: on a machine without a GPU that would load a
// software OpenGL stack and multiply the program's memory for nothing.
#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "platform/present_convert.h"
#include "platform/window/window_state.h"

namespace {

// Used when the window surface is not 32 bits per pixel: frames are made here
// and blitted (SDL converts the format).
SDL_Surface* staging = nullptr;

ColourTable coloursFor(const SDL_PixelFormat* format) {
    auto wide = widenPalette(pc.palette);
    ColourTable colours{};
    for (int i = 0; i < 256; ++i) colours[i] = SDL_MapRGB(format, wide[i * 3], wide[i * 3 + 1], wide[i * 3 + 2]);
    return colours;
}

void drawInto(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    FrameTarget target{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                       static_cast<std::size_t>(surface->pitch)};
    presentFrame(pc.screen.data(), coloursFor(surface->format), SDL_MapRGB(surface->format, 0, 0, 0),
                 fitView(surface->w, surface->h, windowState.options.aspect), target);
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

}  // namespace

void releasePresentation() {
    SDL_FreeSurface(staging);
    staging = nullptr;
}

ViewRect currentView() {
    int w = 0, h = 0;
    if (windowState.window) SDL_GetWindowSize(windowState.window, &w, &h);
    return fitView(w, h, windowState.options.aspect);
}

void presentIfChanged() {
    if (!windowState.shown) return;
    followPointerVisibility();
    const bool paletteChanged = windowState.shownPalette != pc.palette;
    if (!pc.screenChanged && !paletteChanged && !windowState.needsPresent) return;

    SDL_Surface* surface = SDL_GetWindowSurface(windowState.window);
    if (!surface) return;  // minimised or being resized: shown at the next change
    if (surface->format->BytesPerPixel == 4) {
        drawInto(surface);
    } else {
        if (!staging || staging->w != surface->w || staging->h != surface->h) {
            SDL_FreeSurface(staging);
            staging = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!staging) return;
        }
        drawInto(staging);
        SDL_BlitSurface(staging, nullptr, surface, nullptr);
    }
    SDL_UpdateWindowSurface(windowState.window);
    pc.screenChanged = false;
    windowState.shownPalette = pc.palette;
    windowState.needsPresent = false;
}

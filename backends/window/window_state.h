// What the window program's parts share: the switches it was started with and
// the SDL window with what was last shown in it. Only files in this folder see it.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/picture/window_geometry.h"

constexpr const char* WindowTitle = "Kelvane Map Editor V1.2";

struct WindowOptions {
    int scale = 3;
    bool aspect = false;
    bool fullscreen = false;
};

struct WindowState {
    WindowOptions options;
    SDL_Window* window = nullptr;  // made at the first switch to graphics mode
    bool shown = false;             // graphics mode: the window is on the desktop
    bool videoReady = false;        // SDL video initialised
    bool needsPresent = true;       // exposed, resized or switched: show again even if unchanged
    bool cursorShown = true;        // what SDL_ShowCursor was last told
    std::string shownTitle = WindowTitle;
};

extern WindowState windowState;

// window_present.cpp
// Shows the screen when it, the palette or the window changed since it was last
// shown, and makes the OS pointer follow the driver's visibility.
void presentIfChanged();
// Frees what presenting keeps between frames (the window is going away).
void releasePresentation();
// The view inside the window as it is now.
ViewRect currentView();

// window_input.cpp
// One SDL event into the emulated PC (or into the window itself, for its own keys).
void handleEvent(const SDL_Event& event);

// window_backend.cpp
void toggleFullscreen();
void toggleAspect();
// Takes the window off the desktop and lets SDL go (the program has ended).
void closeWindowBackend();

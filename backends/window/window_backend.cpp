// The window backend's side of the emulated PC: the display probe, the window's
// life with the graphics mode, taking input, and honest waiting.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/pc/backend.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/real_input.h"
#include "backends/window/window_state.h"

WindowState windowState;

namespace {

// The session bus of a desktop that names no bus address: the user's bus
// socket in XDG_RUNTIME_DIR, which libdbus finds by itself.
bool userBusPresent() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// Blocks until input for the emulated PC is queued, showing the screen whenever
// the window needs it meanwhile (exposed, resized, toggled).
void waitForInput() {
    while (!inputQueued()) {
        presentIfChanged();
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            SDL_Delay(10);  // the event queue failed; never turn that into a spin
            return;
        }
        handleEvent(event);
        pumpEvents();  // a burst (pointer motion) is taken in one go
    }
}

void createWindow() {
    WindowOptions& o = windowState.options;
    // A scale larger than the desktop would put parts of the screen off it.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) o.scale = scaleThatFits(o.scale, o.aspect, usable.w, usable.h);
    const WindowSize size = windowSizeForScale(o.scale, o.aspect);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowState.window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, flags);
    if (!windowState.window) throw ProgramError("Device unavailable", SDL_GetError());
    const WindowSize least = windowSizeForScale(1, o.aspect);
    SDL_SetWindowMinimumSize(windowState.window, least.width, least.height);
}

// The window stays in text mode and is never destroyed while the process runs:
// SDL on X11 wakes its own waits with messages sent to the window over a second
// connection, and one still on its way when the window is destroyed comes back
// as an X error that ends the process with status 1.
void showWindow(bool shown) {
    if (shown) {
        if (!windowState.window) createWindow();
        else SDL_ShowWindow(windowState.window);
        SDL_ShowCursor(SDL_ENABLE);  // in step with cursorShown until the first present
        windowState.cursorShown = true;
        windowState.needsPresent = true;
    } else if (windowState.window) {
        // Text mode comes only on the way out: the window goes with the process,
        // at once. Hiding it first would wait up to a second for a window manager.
        releasePresentation();
    }
    windowState.shown = shown;
}

// SDL falls back on drivers that show nothing when no display is reachable;
// they count as a display only when asked for by name (SDL_VIDEODRIVER).
bool headlessDriver(const char* name) {
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0);
}

}  // namespace

bool backendMousePresent() { return true; }

bool backendDisplayPresent() {
    if (windowState.videoReady) return true;
    // Ctrl+C in the terminal stops the process as usual instead of becoming a
    // close request, and the desktop's screen saver keeps working.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window surface stays a plain memory buffer: left to itself SDL backs
    // it with an OpenGL texture, which costs ~100 ms and ~90 MiB where there is
    // no GPU. Set over the environment, so that no SDL_FRAMEBUFFER_ACCELERATION
    // left in a shell can bring that back.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    // The program reads printable ASCII only, so the X input method and the
    // locale's compose table, which SDL's X11 start opens and reads, serve it
    // nothing: the C locale and no input method (docs/performance.md measures
    // the start both ways). The program itself never uses the locale.
    setenv("LC_ALL", "C", 1);
    setenv("XMODIFIERS", "@im=none", 1);
    // Where no session bus runs (an X session over ssh, a bare X server),
    // libdbus would start one for SDL with dbus-launch and leave it running
    // after the editor ends. The editor asks the bus for nothing (no input
    // method, the screen saver allowed), so it goes without one there.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !userBusPresent())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool headless = headlessDriver(SDL_GetCurrentVideoDriver()) && !SDL_getenv("SDL_VIDEODRIVER");
    if (SDL_GetNumVideoDisplays() < 1 || headless) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    windowState.videoReady = true;
    return true;
}

void backendModeChanged(bool graphics) {
    if (!windowState.videoReady) return;
    if (graphics != windowState.shown) showWindow(graphics);  // text output goes to standard output
}

void backendPump() {
    if (windowState.videoReady) pumpEvents();
}

void backendWait() {
    if (!windowState.shown) return;
    presentIfChanged();
    waitForInput();
}

void toggleFullscreen() {
    if (!windowState.window) return;
    const bool full = (SDL_GetWindowFlags(windowState.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(windowState.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    windowState.options.fullscreen = !full;
    windowState.needsPresent = true;
}

void toggleAspect() {
    WindowOptions& o = windowState.options;
    const int scale = std::max(1, viewScale(currentView()));
    o.aspect = !o.aspect;
    windowState.needsPresent = true;
    if (!windowState.window) return;
    const WindowSize least = windowSizeForScale(1, o.aspect);
    SDL_SetWindowMinimumSize(windowState.window, least.width, least.height);
    // A plain window keeps its scale and changes shape; full screen or a
    // maximised window keep their size and the view refits.
    const Uint32 flags = SDL_GetWindowFlags(windowState.window);
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
        const WindowSize size = windowSizeForScale(scale, o.aspect);
        SDL_SetWindowSize(windowState.window, size.width, size.height);
    }
}

// The program has ended. Once a window has existed SDL is left for the process
// exit to close (see showWindow); before that it is shut down properly.
void closeWindowBackend() {
    if (windowState.window) return;
    if (windowState.videoReady) SDL_Quit();
    windowState.videoReady = false;
}

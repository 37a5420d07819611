// Real input for the emulated PC (queued, see platform/pc/real_input.h): the pointer into the mouse driver, typed
// characters and a few named keys into the keyboard buffer, the window's close
// button into a close request. The window's own keys (full screen, aspect) are
// taken here and never reach the program.
#include "platform/pc/pc.h"
#include "platform/pc/key_codes.h"
#include "platform/pc/real_input.h"
#include "backends/window/window_state.h"

namespace {

void movePointer(int windowX, int windowY) {
    ScreenPoint p = windowToDriver(currentView(), windowX, windowY);
    queuePointer(p.x, p.y);
}

// Scan codes of the extended keys the program knows, sent as 0 then the code.
int extendedScanCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_HOME: return ScanHome;
        case SDLK_UP: return ScanUp;
        case SDLK_LEFT: return ScanLeft;
        case SDLK_RIGHT: return ScanRight;
        case SDLK_END: return ScanEnd;
        case SDLK_DOWN: return ScanDown;
        case SDLK_DELETE: return ScanDelete;
        case SDLK_F1: return ScanF1;
        default: return -1;
    }
}

// True when the key belongs to the window rather than to the program.
bool takeWindowKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    if (code == SDLK_F11 || (alt && enter)) {
        if (!key.repeat) toggleFullscreen();
        return true;
    }
    if (code == SDLK_F12) {
        if (!key.repeat) toggleAspect();
        return true;
    }
    return false;
}

// The shift, control and alt keys as the program's keyboard flags see them.
void followModifiers() {
    const SDL_Keymod mod = SDL_GetModState();
    std::uint8_t flags = 0;
    if (mod & KMOD_SHIFT) flags |= ShiftHeld;
    if (mod & KMOD_CTRL) flags |= CtrlHeld;
    if (mod & KMOD_ALT) flags |= AltHeld;
    queueShiftFlags(flags);
}

void pressKey(const SDL_KeyboardEvent& key) {
    if (takeWindowKey(key)) return;
    // Ctrl + a letter gives its control character, as on the PC (Ctrl+Z is 26);
    // no text is typed for it.
    const SDL_Keycode code = key.keysym.sym;
    if ((key.keysym.mod & KMOD_CTRL) && !(key.keysym.mod & KMOD_ALT) && code >= SDLK_a && code <= SDLK_z) {
        queueKey(static_cast<std::uint8_t>(code - SDLK_a + 1));
        return;
    }
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: queueKey(KeyEnter); return;
        case SDLK_ESCAPE: queueKey(KeyEscape); return;
        case SDLK_BACKSPACE: queueKey(KeyBackspace); return;
        default: break;
    }
    int scan = extendedScanCode(key.keysym.sym);
    if (scan >= 0) {
        queueKey(KeyExtended);
        queueKey(static_cast<std::uint8_t>(scan));
    }
}

void typeText(const char* text) {
    // Printable ASCII only: the program's font and buffer know nothing else.
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 32 && byte < 127) queueKey(byte);
    }
}

}  // namespace

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            queueClose();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: queueClose(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: windowState.needsPresent = true; break;
                default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            movePointer(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            movePointer(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_LEFT) queueRelease(MouseButton::Left);
            else if (event.button.button == SDL_BUTTON_RIGHT) queueRelease(MouseButton::Right);
            else if (event.button.button == SDL_BUTTON_MIDDLE) queueRelease(MouseButton::Middle);
            break;
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            followModifiers();
            if (notches != 0) queueWheel(-notches);  // away from the user is up
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            MouseButton button;
            switch (event.button.button) {
                case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
                case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
                case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
                default: return;
            }
            movePointer(event.button.x, event.button.y);  // the press happened here
            followModifiers();
            queuePress(button);
            break;
        }
        case SDL_KEYDOWN:
            followModifiers();
            pressKey(event.key);
            break;
        case SDL_KEYUP:
            followModifiers();
            break;
        case SDL_TEXTINPUT:
            typeText(event.text.text);
            break;
        default:
            break;
    }
}

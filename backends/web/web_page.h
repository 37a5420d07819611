// What the web backend asks of its page, implemented in JavaScript
// (kelvane_library.js, linked with --js-library). Only files in this folder see it.
#pragma once

#include <cstdint>

extern "C" {
// Hooks the canvas and its area up to the input queue and reports the area's size.
void kv_start_page();
// Suspends the program until an input event is queued (returns at once when one is).
void kv_wait_input();
// Takes the oldest queued event: its kind (0 when the queue is empty), up to
// three numbers in out[0..2] and the modifier keys held (ModifierKey) in out[3].
int kv_take_event(std::int32_t* out);
// Shows 320 x 200 RGBA pixels on the canvas.
void kv_present(const std::uint8_t* rgba);
// Places the canvas in its area, in device pixels.
void kv_place_canvas(int x, int y, int width, int height);
// The pointer's visibility over the canvas.
void kv_show_pointer(int visible);
// The display switched between text and graphics mode.
void kv_display_mode(int graphics);
// The page's title, as the window's (UTF-8), and whether the map has unsaved
// changes (leaving the page asks first only then).
void kv_set_title(const char* title, int unsaved);
// The program has ended with the given status.
void kv_program_ended(int status);
}

// Kinds of events in the page's queue, with their numbers.
enum class WebEvent {
    NoEvent = 0,
    PointerMoved = 1,   // area x, area y (device pixels)
    ButtonPressed = 2,  // button (0 left, 1 right, 2 middle), area x, area y
    KeyTyped = 3,       // byte for the key buffer
    AreaResized = 4,    // width, height (device pixels), 4:3 view on (1) or off (0)
    ButtonReleased = 5, // button, area x, area y
    WheelTurned = 6,    // notches (negative: away from the user), area x, area y
    ModifiersChanged = 7,
};

// The modifier keys held, as bits of the number every event carries.
enum class ModifierKey : std::int32_t { Shift = 1, Ctrl = 2, Alt = 4 };
constexpr bool modifierHeld(std::int32_t held, ModifierKey key) { return (held & static_cast<std::int32_t>(key)) != 0; }

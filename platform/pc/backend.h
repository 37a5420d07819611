// What a backend provides to the emulated PC. Exactly one backend is linked into
// each program: the window (SDL2), the script runner, or none (kvtool).
//
// A backend that reads real devices queues their input with real_input.h; the
// polls of platform/ hand it over and decide by one rule (waiting.h) when the
// program is waiting.
#pragma once

// Whether a pointing device / a 320 x 200 indexed display can be had.
bool backendMousePresent();
bool backendDisplayPresent();

// The display switched between text and graphics mode.
void backendModeChanged(bool graphics);

// Takes what the devices reported meanwhile, without waiting.
void backendPump();

// The program is waiting for input. The backend shows the screen if it
// changed, then returns once input is queued (window, browser) or after
// carrying out the next command (scripts). Returning with nothing new is
// allowed: the program only polls again, and comes back here.
void backendWait();

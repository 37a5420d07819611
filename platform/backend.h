// What a backend provides to the emulated PC. Exactly one backend is linked into
// each program: the window (SDL2) or the script runner.
#pragma once

enum class PollKind { Mouse, Key };

// Whether a pointing device / a 320 x 200 indexed display can be had.
bool backendMousePresent();
bool backendDisplayPresent();

// The display switched between text and graphics mode.
void backendModeChanged(bool graphics);

// Take any input that is waiting, without waiting.
void backendPump();

// A poll of the given kind found nothing new. The backend presents the screen if
// it changed and waits honestly for the next input (or, for scripts, carries out
// the next command once the program is idle).
void backendIdle(PollKind kind);

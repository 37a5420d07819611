// The modal click loop that every box and panel polls in: no events, no timers.
#pragma once

#include <cstdint>

#include "kit/CHKBTPRSN.h"

// Polls until a left or right click hits a button numbered first..last of the
// table; clicks elsewhere are ignored. Returns the button.
std::int16_t waitForButton(ButtonTable table, int first, int last);

// Button 1 gives -1 (yes), button 2 gives 0 (no).
std::int16_t askConfirmation(ButtonTable table);

// Waits for any left or right press, wherever the pointer is.
void waitForAcknowledge();

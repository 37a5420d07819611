// Input from real devices (a window's pointer and keyboard, a browser page) on
// its way to the emulated PC. A backend queues what its devices report, in
// order; the polls of platform/ hand it to the mouse driver and the key buffer.
//
// The presses of a real mouse are handed over one mouse poll at a time: after a
// press nothing more is handed over until the program reads the press counters
// again. A loop polling with no delay saw each of several quick clicks, so they
// never merge into one here either, and each click is read where it was made.
// The driver's counters keep their meaning: presses that reach the driver
// between two polls (from a script, say) still make one click.
#pragma once

#include <cstdint>

#include "platform/pc/pc.h"

void queuePointer(int driverX, int driverY);
void queuePress(MouseButton button);
void queueKey(std::uint8_t byte);
void queueClose();
void queueRelease(MouseButton button);
void queueWheel(int notches);  // negative: up
void queueShiftFlags(std::uint8_t flags);  // ShiftHeld, CtrlHeld

// True while queued input has not been handed to the emulated PC.
bool inputQueued();

// What a poll is about to read.
enum class InputUse { Presses, Position, Keys };

// Asks the backend for what its devices reported (backendPump) and hands queued
// input to the emulated PC. A poll of the press counters may take one more
// press; the position read right after it (pollClick) gets nothing past that
// press; any other poll gets everything up to the next press.
void gatherInput(InputUse use);

// The key poll: never waits.
#pragma once

#include <cstdint>
#include <string>

// Empty when no key waits; one character for an ordinary key; two characters,
// 0 then the scan code, for an extended key (75 left arrow, 77 right arrow).
std::string pollKey();

// The shift and control keys held now (ShiftHeld, CtrlHeld of platform/pc/pc.h).
std::uint8_t keyboardShiftState();

// When the program is waiting for input: the one rule by which every backend
// knows when to show the screen and block (window, browser) or carry out the
// next command (scripts).
//
// The program's loops poll with no delay. An empty poll counts as waiting only
// once the loop has gone round once with nothing to take: a poll of the same
// kind came back empty before, and since then no input has arrived, no poll
// has taken anything, no press is unread and no input is queued.
//
// So the screen is always drawn after everything that the input before it
// caused: a click taken by the mouse poll keeps the key poll after it from
// waiting until the loop has drawn what the click did. Keys are read at once
// by a screen that polls the keyboard (a key poll with keys waiting takes
// one); a screen that never reads them (the edit loop) waits again after one
// round, its mouse polled twice with nothing new, so unread keys never turn
// the wait into a spin.
#pragma once

enum class PollKind { Mouse, Key };

// Called by the polls of platform/: a poll took input (a press, a key).
void pollTookInput();

// Called by the polls of platform/: a poll of this kind came back empty. When
// the program is waiting, the backend waits (backendWait) before this returns.
void pollCameBackEmpty(PollKind kind);

// The rule itself: records this empty poll and says whether the program is
// waiting. pollCameBackEmpty uses it; tests ask it directly.
bool emptyPollWaits(PollKind kind);

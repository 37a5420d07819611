/*
 * Stub backend hooks: a mouse but no display, no-op pumping and idling, and a main that runs the
 * editor.
 */
#include "platform/backend.h"
#include "control/DUZIRI.h"
bool backendMousePresent() { return true; }
bool backendDisplayPresent() { return false; }
void backendModeChanged(bool) {}
void backendPump() {}
void backendIdle(PollKind) {}
int main() { return runDuziri(); }

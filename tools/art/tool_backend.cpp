// kvtool's backend: the tool draws screens with the program's own screen
// services into the emulated frame buffer and saves them, but shows nothing and
// takes no input.
#include "platform/backend.h"

bool backendMousePresent() { return false; }
bool backendDisplayPresent() { return true; }
void backendModeChanged(bool) {}
void backendPump() {}
void backendIdle(PollKind) {}

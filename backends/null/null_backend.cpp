// The null backend, linked into kvtool: the tool draws with the program's own
// screen services into the emulated frame buffer and saves what it drew, but
// shows nothing and takes no input.
#include "platform/pc/backend.h"

bool backendMousePresent() { return false; }
bool backendDisplayPresent() { return true; }
void backendModeChanged(bool) {}
void backendPump() {}
void backendWait() {}

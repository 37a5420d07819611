// The entry module: creates the buffers and the editing state, checks the
// required files and runs the program. Returns the process's exit status.
#pragma once

int runDuziri();

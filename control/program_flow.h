// Start-up checks, the title, the editor's main loop and the way out.
#pragma once

#include <cstdint>

extern std::int16_t filesPresent;
extern std::int16_t mouseMissing;
extern std::int16_t vgaMissing;
extern std::int16_t titleQuit;

void resetProgramFlags();
void checkRequiredFiles();
void runProgram();
void showTitleScreen();
std::int16_t confirmQuit();

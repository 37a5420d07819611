// The options panel: description, resize, clear, load, save, credits, minimap,
// back to editing and quit.
#pragma once

// Puts the options panel over the edit panel's strip.
void openOptionsPanel();
// Runs until the user goes back to editing or quits; the edit panel, the
// previews and the pointer's full limits are back when it returns.
void runOptionsMenu();
void runResize();
void showCredits();

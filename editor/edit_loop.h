// The edit loop with its tool panel: scrolling, the brush's terrain and level,
// painting, and the hand-over to the options panel.
#pragma once

#include <cstdint>

void runEditLoop();

// The five terrain tiles at the given level beside the terrain buttons.
void drawTerrainPreviews(std::int16_t level);

// The four-digit origin read-out at (288, 52).
void drawOriginLabel();

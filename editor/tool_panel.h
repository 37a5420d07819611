// The edit panel on x 280..319: the strip the edit loop reads its buttons from
// and the options panel lies over while it is open.
#pragma once

#include <cstdint>

// The panel's picture with the terrain previews of the brush's level.
void drawToolPanel();

// The five terrain tiles at the given level beside the terrain buttons.
void drawTerrainPreviews(std::int16_t level);

// The four-digit origin read-out at (288, 52).
void drawOriginLabel();

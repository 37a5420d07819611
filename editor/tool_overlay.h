// What the map tools show over the hex view: the selection's outline and the
// preview of a copy being pasted. Drawn on the screen over the tiles, never
// into the map; a redraw of the view takes it away.
#pragma once

// Draws the outline and the preview for the tools' state, clipped to the view.
// The caller hides the pointer.
void drawToolOverlay();

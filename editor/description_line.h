// The map's description on the status line under the hex view.
#pragma once

// Draws the description at (93, 192) and keeps the drawn (upper-cased) text.
void drawDescription();

// The screen frame around the hex view: small end pieces over the notches at
// the top, the large end piece laid over the bottom strip.
#pragma once

void drawFrame();

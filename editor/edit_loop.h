// The edit loop: scrolling, the brush's terrain and level, painting, and the
// hand-over to the options panel. The panel it reads is drawn by tool_panel.
#pragma once

void runEditLoop();

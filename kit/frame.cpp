/*
 * Puts seven small end pieces at x 20, 60 … 260 along the top, then overlays the large piece at y
 * 180 with colour 0 transparent.
 */
#include "kit/frame.h"

#include "kit/G13UTIL.h"
#include "kit/resources.h"
#include "platform/pc/mouse.h"
#include "platform/pc/screen.h"

void drawFrame() {
    mouseHide();
    for (int k = 0; k < 7; ++k) putBlock(20 + 40 * k, 0, buffers.smallEnd);
    overlayBlock(buffers.largeEnd, 0, 180, OverlayMode::Over);
    mouseShow();
}

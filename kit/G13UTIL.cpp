/*
 * Reads the screen rectangle under an image block into a scratch buffer the size of the image. It
 * merges the pixels word by word according to the mode, then writes that buffer back to the same
 * place.
 */
#include "kit/G13UTIL.h"

#include <vector>

#include "platform/pc/screen.h"

void overlayBlock(ConstWordBuffer image, int x, int y, OverlayMode mode) {
    if (image.size() < 2) return;
    std::vector<std::int16_t> background(image.size(), 0);
    int w = blockWidth(image), h = blockHeight(image);
    if (w == 0 || h == 0) return;
    getBlock(x, y, x + w - 1, y + h - 1, background);
    auto src = blockPixels(image);
    auto dst = blockPixels(WordBuffer(background));
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (mode == OverlayMode::Over) {
            if (src[i] != 0) dst[i] = src[i];
        } else if (dst[i] == 0) {
            dst[i] = src[i];
        }
    }
    putBlock(x, y, background);
}

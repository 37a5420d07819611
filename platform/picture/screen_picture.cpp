/*
 * Pairs palette indexes, either the caller's or a copy of pc.screen, with pc.palette as it is now,
 * each component widened from 6 to 8 bits by widenComponent.
 */
#include "platform/picture/screen_picture.h"

#include <utility>

#include "platform/picture/palette.h"
#include "platform/pc/pc.h"

IndexedPicture pictureInScreenColours(int width, int height, std::vector<std::uint8_t> pixels) {
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    for (std::size_t i = 0; i < picture.palette.size(); ++i) picture.palette[i] = widenComponent(pc.palette[i]);
    return picture;
}

IndexedPicture screenPicture() {
    return pictureInScreenColours(ScreenWidth, ScreenHeight, {pc.screen.begin(), pc.screen.end()});
}

// The title picture: the whole screen, with the program's name, a piece of hex
// map made of our own tiles, and the two click strips at the bottom corners.
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/tiles.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

// A coast with a town at a river mouth, woods, and hills rising to the east:
// terrain and level of each hex, as two digits.
const char* const landscape[7] = {
    "40 40 11 12 22 22 23 33 34 35 36 35 34",
    "40 40 11 51 12 22 42 23 33 34 35 34 33",
    "40 41 10 51 52 41 22 22 23 33 34 33 23",
    "40 40 41 41 10 11 12 22 22 23 24 23 22",
    "40 40 40 10 11 11 12 12 13 22 22 22 13",
    "40 40 40 10 10 11 11 12 13 13 12 12 12",
    "40 40 40 40 10 11 11 12 12 13 13 12 12",
};

Canvas mapPiece(int width, int height) {
    Canvas map(width, height);
    for (int col = 0; col < 13; ++col)
        for (int row = 0; row < 7; ++row) {
            const char* cell = landscape[row] + 3 * col;
            map.blit(makeTile(cell[0] - '0', cell[1] - '0'), col * 20, row * 20 + (col % 2 ? 10 : 0) - 10);
        }
    return map;
}

}  // namespace

DataFile makeTitleFile() {
    Canvas c(320, 200);
    for (int y = 0; y < 200; ++y)
        c.hline(0, 319, y, static_cast<std::uint8_t>(colour::Dusk0 + y * colour::DuskSteps / 200));

    drawLabelCentred(c, 162, 10, "KELVANE", colour::Ink, 4);
    drawLabelCentred(c, 160, 8, "KELVANE", colour::Selected, 4);
    drawLabelCentred(c, 161, 35, "MAP EDITOR V1.2", colour::Ink, 2);
    drawLabelCentred(c, 160, 34, "MAP EDITOR V1.2", colour::Text, 2);

    const Rect window{28, 52, 291, 175};
    c.outline(window.x0, window.y0, window.x1, window.y1, colour::Ink);
    c.bevel(window.x0 + 1, window.y0 + 1, window.x1 - 1, window.y1 - 1, colour::Light, colour::Dark);
    c.blit(mapPiece(260, 120), 30, 54);

    // The strips the title screen listens to: x 0..63 and 256..319, y 184..199.
    const Rect go{0, 184, 63, 199}, quit{256, 184, 319, 199};
    drawButton(c, go);
    drawButtonLabel(c, go, "CONTINUE");
    drawButton(c, quit);
    drawButtonLabel(c, quit, "QUIT");
    drawLabelCentred(c, 160, 189, "CLICK CONTINUE TO START", colour::Light);

    return {"kvmatitl.gra", makeResourceFile(c.pixels, ScreenSegment, 0)};
}

}  // namespace art

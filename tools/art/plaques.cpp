// The minimap's plaque. mapplaq1.box is put five times from y 106 up to y 4,
// each copy over the last, and mapplaq2.box once at y 146: so every row of
// plaque 1 but its first must look the same, and plaque 2 closes the bottom.
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

constexpr int Width = 134, Height = 40;

// One row of the plaque's sides around the black map area x 76..203.
void sides(Canvas& c, int y) {
    c.set(0, y, colour::Ink);
    c.set(1, y, colour::Light);
    c.set(2, y, colour::Dark);
    c.hline(3, 130, y, colour::Background);
    c.set(131, y, colour::Light);
    c.set(132, y, colour::Dark);
    c.set(133, y, colour::Ink);
}

}  // namespace

std::vector<DataFile> makePlaqueFiles() {
    Canvas body(Width, Height);
    for (int y = 0; y < Height; ++y) sides(body, y);
    body.hline(0, Width - 1, 0, colour::Ink);

    Canvas foot(Width, Height, colour::Panel);
    for (int y = 0; y < 3; ++y) sides(foot, y);
    drawPanel(foot, {0, 3, Width - 1, Height - 1});
    foot.hline(3, 130, 3, colour::Light);
    foot.set(1, 3, colour::Light);
    foot.set(2, 3, colour::Light);
    foot.vline(0, 0, Height - 1, colour::Ink);
    foot.vline(Width - 1, 0, Height - 1, colour::Ink);
    drawEngraved(foot, Width / 2, 11, "THE WHOLE MAP");
    drawLabelCentred(foot, Width / 2, 25, "CLICK TO RETURN", colour::Ink);

    return {resourceFile("mapplaq1.box", body.imageBlock()), resourceFile("mapplaq2.box", foot.imageBlock())};
}

}  // namespace art

// The two 40 x 200 panels at the right edge of the screen.
#include <string>

#include "tools/art/button_table.h"
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

constexpr int PanelX = 280;

// Small pictograms for the terrain buttons, drawn in the buttons' border colour
// so that the highlight fill leaves them standing. They never touch the border
// and hold no closed holes, so the fill still reaches every face pixel.
const char* const terrainIcons[5][7] = {
    // open ground: grass tufts on level ground
    {"...........", "#.#.#......", ".###..#.#.#", "..#....###.", "..#.....#..", "...........", "###########"},
    // woods: two firs
    {"..#.....#..", ".###...###.", "#####.#####", ".###...###.", "#####.#####", "..#.....#..", "..#.....#.."},
    // rough: a ridge of peaks and loose stones
    {"...........", "...#.......", "..#.#...#..", ".#...#.#.#.", "#.....#...#", "...........", "..#...#...#"},
    // water: two rows of waves
    {".##...##...", "#..#.#..#.#", "....#....#.", "...........", ".##...##...", "#..#.#..#.#", "....#....#."},
    // built-up: two houses with doors
    {"..#.....#..", ".###...###.", "#####.#####", "#####.#####", "#.###.##.##", "#.###.##.##", "..........."},
};

void drawIcon(Canvas& c, int cx, int cy, const char* const rows[7], std::uint8_t ink) {
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x)
            if (rows[y][x] == '#') c.set(cx - 5 + x, cy - 3 + y, ink);
}

// A thick plus or minus sign.
void drawSign(Canvas& c, int cx, int cy, bool plus) {
    c.fill(cx - 3, cy - 1, cx + 3, cy, colour::Ink);
    if (plus) c.fill(cx - 1, cy - 3, cx, cy + 2, colour::Ink);
}

}  // namespace

std::vector<DataFile> makeEditPanelFiles() {
    Canvas c(40, 200);
    auto at = [](Rect r) { return r.relativeTo(PanelX, 0); };
    drawPanel(c, at({280, 0, 319, 199}));

    // 1..4: the view scrolls up, left, right, down.
    const Rect up{282, 2, 317, 12}, left{282, 14, 298, 27}, right{301, 14, 317, 27}, down{282, 29, 317, 39};
    for (Rect r : {up, left, right, down}) drawButton(c, at(r));
    drawArrow(c, at(up).centreX(), at(up).centreY(), Direction::Up, 4, colour::Ink);
    drawArrow(c, at(left).centreX(), at(left).centreY(), Direction::Left, 4, colour::Ink);
    drawArrow(c, at(right).centreX() - 1, at(right).centreY(), Direction::Right, 4, colour::Ink);
    drawArrow(c, at(down).centreX(), at(down).centreY() - 1, Direction::Down, 4, colour::Ink);

    // The view origin read-out: four glyphs at (288,52) on a black well.
    drawEngraved(c, 20, 42, "VIEW");
    drawWell(c, at({286, 50, 313, 59}), colour::Background);

    // 5..9: terrain 1..5, each beside the tray where the program puts its tile.
    // The tray, x 300..319, y 60..160, sunk into the panel.
    drawWell(c, at({299, 59, 320, 161}), colour::Background);
    std::vector<Rect> buttons{up, left, right, down};
    for (int i = 0; i < 5; ++i) {
        Rect b{282, 61 + 20 * i, 298, 78 + 20 * i};
        Rect l = at(b);
        c.fill(l.x0, l.y0, l.x1, l.y1, colour::TerrainFace);
        c.outline(l.x0, l.y0, l.x1, l.y1, colour::TerrainBorder);
        drawIcon(c, l.centreX(), l.centreY(), terrainIcons[i], colour::TerrainBorder);
        buttons.push_back(b);
    }

    // 10, 11: brush level up and down.
    drawEngraved(c, 20, 164, "LEVEL");
    const Rect raise{282, 171, 298, 184}, lower{301, 171, 317, 184};
    drawButton(c, at(raise));
    drawButton(c, at(lower));
    drawSign(c, at(raise).centreX(), at(raise).centreY(), true);
    drawSign(c, at(lower).centreX(), at(lower).centreY(), false);
    buttons.push_back(raise);
    buttons.push_back(lower);

    // 12: the options panel.
    const Rect menu{282, 187, 317, 197};
    drawButton(c, at(menu));
    drawButtonLabel(c, at(menu), "MENU");
    buttons.push_back(menu);

    return {resourceFile("mmenu.ary", c.imageBlock()), resourceFile("edit.but", buttonTableData(buttons))};
}

std::vector<DataFile> makeOptionsPanelFiles() {
    Canvas c(40, 200);
    auto at = [](Rect r) { return r.relativeTo(PanelX, 0); };
    drawPanel(c, at({280, 0, 319, 199}));
    drawEngraved(c, 20, 3, "MENU");

    // Buttons 1..9 in four groups: the map, files, views, leaving. They take the
    // panel's whole width so that six letters fit on a face.
    const char* const labels[9] = {"NAME", "RESIZE", "CLEAR", "LOAD", "SAVE", "ABOUT", "MINI|MAP", "BACK", "QUIT"};
    const bool groupEnd[9] = {false, false, true, false, true, false, true, false, false};
    std::vector<Rect> buttons;
    int y = 12;
    for (int i = 0; i < 9; ++i) {
        Rect b{280, y, 319, y + 17};
        drawButton(c, at(b));
        drawButtonLabel(c, at(b), labels[i]);
        buttons.push_back(b);
        y += 18 + (groupEnd[i] ? 5 : 1);
    }
    return {resourceFile("omenu.ary", c.imageBlock()), resourceFile("other.but", buttonTableData(buttons))};
}

}  // namespace art

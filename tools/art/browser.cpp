// The map browser: its frame picture (134 x 80 at (73,40)), the three small
// pictures that depend on the mode (the NEW button and the titles LOAD and
// SAVE), and disk.but.
#include "tools/art/button_table.h"
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

constexpr int FrameX = 73, FrameY = 40;
constexpr int LampX0 = 165, LampX1 = 204;
const Rect upLamp{LampX0, 43, LampX1, 65};      // holds (166,60)
const Rect downLamp{LampX0, 94, LampX1, 116};   // holds (166,97)
const Rect newPlace{166, 68, 203, 79};           // picture 1 in Save mode
const Rect takeTick{120, 140, 139, 159};         // the pair's tick: take the marked row
const Rect cancelHalf{140, 140, 159, 159};       // the pair's cross, put at (120,140)

Rect inBrowser(Rect screen) { return screen.relativeTo(FrameX, FrameY); }

// A lamp: a black face closed by the browser border colour, with the arrow in
// the same colour so that lighting the face leaves the arrow standing.
void drawLamp(Canvas& c, Rect screen, Direction dir) {
    Rect r = inBrowser(screen);
    c.fill(r.x0, r.y0, r.x1, r.y1, colour::Background);
    c.outline(r.x0, r.y0, r.x1, r.y1, colour::BrowserBorder);
    drawArrow(c, r.centreX(), r.centreY(), dir, 7, colour::BrowserBorder);
}

Canvas smallButton(const char* label) {
    Canvas c(38, 12);
    drawButton(c, {0, 0, 37, 11});
    drawButtonLabel(c, {0, 0, 37, 11}, label);
    return c;
}

// The dialog's title, "- LOAD -" or "- SAVE -": lettering pressed into the
// frame's own flat face, with no edge, bevel or icon, so that it reads as a
// caption and no one takes it for a button (the tick below takes the row).
Canvas titleCaption(const char* word) {
    Canvas c(38, 12, colour::Panel);
    drawEngraved(c, 19, 3, word);
    for (int x0 : {3, 33}) {  // the rules, three pixels clear of the word on either side
        c.hline(x0, x0 + 2, 5, colour::Deep);
        c.hline(x0 + 1, x0 + 3, 6, colour::Light);
    }
    return c;
}

}  // namespace

std::vector<DataFile> makeBrowserFiles() {
    Canvas c(134, 80);
    drawPanel(c, {0, 0, 133, 79});

    // The list: twelve rows of 13 glyphs at (83, 44 + 6(r-1)), each with a marker
    // face enclosing (77, 45 + 6(r-1)).
    drawWell(c, inBrowser({74, 41, 163, 118}), colour::Background);
    for (int r = 0; r < 12; ++r) {
        Rect m = inBrowser({76, 44 + 6 * r, 81, 48 + 6 * r});
        c.outline(m.x0, m.y0, m.x1, m.y1, colour::BrowserBorder);
    }

    drawLamp(c, upLamp, Direction::Up);
    drawLamp(c, downLamp, Direction::Down);

    std::vector<std::uint8_t> buttons;
    for (int k = 1; k <= 3; ++k) {
        auto block = k == 1 ? smallButton("NEW").imageBlock() : titleCaption(k == 2 ? "LOAD" : "SAVE").imageBlock();
        block.resize(230 * 2, 0);
        buttons.insert(buttons.end(), block.begin(), block.end());
    }
    return {resourceFile("diskbox.ary", c.imageBlock()), resourceFile("lsbuts.ary", buttons),
            resourceFile("disk.but", buttonTableData({upLamp, downLamp, takeTick, newPlace, cancelHalf}))};
}

}  // namespace art

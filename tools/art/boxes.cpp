// The modal boxes (160 x 40 at (60,50)), the tick/cross pair drawn under them,
// and the button tables that go with them.
#include <string_view>

#include "tools/art/button_table.h"
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

constexpr int BoxX = 60, BoxY = 50;
constexpr int PairX = 120, PairY = 110;  // where the tick/cross pair is put under a box

// The pair's halves on the screen, under a box.
const Rect tickHalf{PairX, PairY, PairX + 19, PairY + 19};
const Rect crossHalf{PairX + 20, PairY, PairX + 39, PairY + 19};

Rect inBox(Rect screen) { return screen.relativeTo(BoxX, BoxY); }

// The box face with its question in light letters on a dark title bar.
Canvas boxWithTitle(std::string_view question) {
    Canvas c(160, 40);
    drawPanel(c, {0, 0, 159, 39});
    c.fill(3, 3, 156, 10, colour::Deep);
    drawLabelCentred(c, 80, 4, question, colour::Text);
    return c;
}

void bodyLine(Canvas& c, int y, std::string_view text) { drawLabelCentred(c, 80, y, text, colour::Ink); }

// What the tick and the cross below the box will do, with their icons.
void legend(Canvas& c, int y, std::string_view yes, std::string_view no) {
    int yesWidth = 14 + labelWidth(yes), noWidth = 14 + labelWidth(no);
    int x = 80 - (yesWidth + 16 + noWidth) / 2;
    drawTick(c, x + 5, y + 3, colour::Ink);
    drawLabel(c, x + 14, y + 1, yes, colour::Ink);
    x += yesWidth + 16;
    drawCross(c, x + 4, y + 3, colour::Ink);
    drawLabel(c, x + 14, y + 1, no, colour::Ink);
}

DataFile boxFile(const char* name, const Canvas& c) { return resourceFile(name, c.imageBlock()); }

}  // namespace

std::vector<DataFile> makeBoxFiles() {
    std::vector<DataFile> files;

    // 1: the new size, four buttons in the box; the cross below cancels.
    {
        Canvas c = boxWithTitle("CHOOSE A NEW MAP SIZE");
        const char* const sizes[4] = {"16X17", "32X17", "16X34", "32X34"};
        std::vector<Rect> buttons;
        for (int i = 0; i < 4; ++i) {
            Rect b{BoxX + 5 + 38 * i, BoxY + 14, BoxX + 39 + 38 * i, BoxY + 26};
            drawButton(c, inBox(b));
            drawButtonLabel(c, inBox(b), sizes[i]);
            buttons.push_back(b);
        }
        bodyLine(c, 31, "ANY SIZE CLEARS THE MAP");
        buttons.push_back(crossHalf);
        files.push_back(boxFile("rzmap.box", c));
        files.push_back(resourceFile("sizemap.but", buttonTableData(buttons)));
    }
    // 2: clear the map?
    {
        Canvas c = boxWithTitle("CLEAR THE MAP?");
        bodyLine(c, 15, "UNSAVED CHANGES ARE LOST");
        legend(c, 26, "CLEAR", "KEEP");
        files.push_back(boxFile("cmap.box", c));
    }
    // 3: quit?
    {
        Canvas c = boxWithTitle("QUIT THE EDITOR?");
        bodyLine(c, 15, "UNSAVED CHANGES ARE LOST");
        legend(c, 26, "QUIT", "STAY");
        files.push_back(boxFile("exitp.box", c));
    }
    // 4: credits; any click closes.
    {
        Canvas c = boxWithTitle("KELVANE MAP EDITOR V1.2");
        bodyLine(c, 15, "HEX MAPS FOR WARGAMES,");
        bodyLine(c, 22, "UP TO 32 BY 34 HEXES");
        bodyLine(c, 31, "CLICK TO GO ON");
        files.push_back(boxFile("credits.box", c));
    }
    // 5: the description entry; the field is drawn by the program at (68,63).
    {
        Canvas c = boxWithTitle("TYPE THE MAP'S NAME");
        drawWell(c, inBox({66, 61, 213, 70}), colour::Background);
        legend(c, 27, "ACCEPT", "CANCEL");
        files.push_back(boxFile("tentry.box", c));
    }
    // 6: a message of up to two lines at (68,72) and (68,78); any click closes.
    {
        Canvas c(160, 40);
        drawPanel(c, {0, 0, 159, 39});
        c.fill(3, 3, 156, 10, colour::Deep);
        drawLabelCentred(c, 80, 4, "NOTE", colour::Text);
        bodyLine(c, 13, "CLICK TO GO ON");
        drawWell(c, inBox({66, 70, 213, 85}), colour::Background);
        files.push_back(boxFile("oops.box", c));
    }
    // 7: replace an existing map file? Its own two buttons, no pair below.
    {
        Canvas c = boxWithTitle("REPLACE THE MAP FILE?");
        bodyLine(c, 14, "THE OLD MAP WILL BE LOST");
        const Rect replace{BoxX + 14, BoxY + 23, BoxX + 73, BoxY + 35};
        const Rect keep{BoxX + 86, BoxY + 23, BoxX + 145, BoxY + 35};
        drawButton(c, inBox(replace));
        drawButtonLabel(c, inBox(replace), "REPLACE");
        drawButton(c, inBox(keep));
        drawButtonLabel(c, inBox(keep), "KEEP");
        files.push_back(boxFile("overwrit.box", c));
        files.push_back(resourceFile("overwrit.but", buttonTableData({replace, keep})));
    }

    // The pair: tick (yes, accept) on the left, cross (no, cancel) on the right.
    {
        Canvas c(40, 20);
        Rect tick = tickHalf.relativeTo(PairX, PairY), cross = crossHalf.relativeTo(PairX, PairY);
        drawButton(c, tick);
        drawButton(c, cross);
        drawTick(c, tick.centreX(), tick.centreY(), colour::Ink);
        drawCross(c, cross.centreX(), cross.centreY(), colour::Ink);
        files.push_back(resourceFile("ebutton.ary", c.imageBlock()));
    }
    files.push_back(resourceFile("erase.but", buttonTableData({tickHalf, crossHalf})));
    files.push_back(resourceFile("etext.but", buttonTableData({tickHalf, crossHalf})));
    return files;
}

}  // namespace art

/*
 * Draws the interface's standard pieces onto a Canvas, using its fill, outline, bevel, line, hline
 * and vline calls and the centred labels from glyphs.h. Panels and buttons are layered the same
 * way: fill, then outline, then a bevel inset by one pixel. Wells and engraved text give depth
 * with a dark and a light edge or copy. The icons are built from short lines and spans.
 */
#include "tools/art/widgets.h"

#include <string>

#include "tools/art/colours.h"
#include "tools/art/glyphs.h"

namespace art {

// The fill comes first, then the outline on the rectangle's own edge, then the bevel on the ring
// one pixel inside it, so the bevel never covers the outline.
void drawPanel(Canvas& c, Rect r) {
    c.fill(r.x0, r.y0, r.x1, r.y1, colour::Panel);
    c.outline(r.x0, r.y0, r.x1, r.y1, colour::Ink);
    Rect in = r.inset(1);
    c.bevel(in.x0, in.y0, in.x1, in.y1, colour::Light, colour::Dark);
}

// Same layering as drawPanel, with the button face and the brighter Bright/Shadow bevel pair.
void drawButton(Canvas& c, Rect r) {
    c.fill(r.x0, r.y0, r.x1, r.y1, colour::Face);
    c.outline(r.x0, r.y0, r.x1, r.y1, colour::Ink);
    Rect in = r.inset(1);
    c.bevel(in.x0, in.y0, in.x1, in.y1, colour::Bright, colour::Shadow);
}

// The dark top and left edges run the full length. The light bottom and right edges start one
// pixel in, so the corners (x0, y1) and (x1, y0) stay dark.
void drawWell(Canvas& c, Rect r, std::uint8_t fill) {
    c.fill(r.x0, r.y0, r.x1, r.y1, fill);
    c.hline(r.x0, r.x1, r.y0, colour::Dark);
    c.vline(r.x0, r.y0, r.y1, colour::Dark);
    c.hline(r.x0 + 1, r.x1, r.y1, colour::Light);
    c.vline(r.x1, r.y0 + 1, r.y1, colour::Light);
}

// Only the first '|' splits; the two lines sit 7 pixels apart, starting 6 above the centre.
void drawButtonLabel(Canvas& c, Rect r, std::string_view text) {
    auto bar = text.find('|');
    if (bar == std::string_view::npos) {
        drawLabelCentred(c, r.centreX(), r.centreY() - 2, text, colour::Ink);
        return;
    }
    int top = r.centreY() - 6;
    drawLabelCentred(c, r.centreX(), top, text.substr(0, bar), colour::Ink);
    drawLabelCentred(c, r.centreX(), top + 7, text.substr(bar + 1), colour::Ink);
}

void drawEngraved(Canvas& c, int cx, int y, std::string_view text) {
    // The light copy goes down first, one pixel right and below, and the dark text is drawn over
    // it.
    drawLabelCentred(c, cx + 1, y + 1, text, colour::Light);
    drawLabelCentred(c, cx, y, text, colour::Deep);
}

void drawArrow(Canvas& c, int cx, int cy, Direction dir, int size, std::uint8_t colour) {
    // Row k of the head (0 at the tip) is 2k + 1 pixels wide.
    for (int k = 0; k < size; ++k) {
        // With size 5, `along` runs from -2 to 2. Pointing Up, the one-pixel tip is at cy - 2 and
        // the nine-pixel base at cy + 2. Down and Right use the negated offset.
        int along = k - size / 2;
        switch (dir) {
            case Direction::Up: c.hline(cx - k, cx + k, cy + along, colour); break;
            case Direction::Down: c.hline(cx - k, cx + k, cy - along, colour); break;
            case Direction::Left: c.vline(cx + along, cy - k, cy + k, colour); break;
            case Direction::Right: c.vline(cx - along, cy - k, cy + k, colour); break;
        }
    }
}

void drawTick(Canvas& c, int cx, int cy, std::uint8_t colour) {
    // Each stroke is drawn twice, the second one pixel lower, for a line two pixels thick.
    for (int w = 0; w < 2; ++w) {
        c.line(cx - 5, cy + w - 1, cx - 2, cy + w + 2, colour);
        c.line(cx - 2, cy + w + 2, cx + 4, cy + w - 4, colour);
    }
}

void drawCross(Canvas& c, int cx, int cy, std::uint8_t colour) {
    // The second pass is one pixel to the right, so both diagonals are two pixels wide.
    for (int w = 0; w < 2; ++w) {
        c.line(cx - 4 + w, cy - 4, cx + 3 + w, cy + 3, colour);
        c.line(cx + 3 + w, cy - 4, cx - 4 + w, cy + 3, colour);
    }
}

}  // namespace art

// The view's frame: the small end pieces that fill the notches above the
// lowered columns, and the large end piece laid over the bottom strip with its
// colour-0 pixels transparent.
#include "tools/art/colours.h"
#include "tools/art/glyphs.h"
#include "tools/art/pieces.h"
#include "tools/art/widgets.h"

namespace art {

namespace {

constexpr int StripY = 180;

// True for the view columns drawn 10 pixels lower (view columns 1, 3, ..., 13).
bool lowered(int x) { return (x / 20) % 2 == 1; }

}  // namespace

std::vector<DataFile> makeFrameFiles() {
    // A bevelled block, shaded at the bottom where the lowered hex starts.
    Canvas small(20, 10, colour::Panel);
    small.hline(0, 19, 0, colour::Light);
    small.vline(0, 0, 8, colour::Light);
    small.vline(19, 1, 8, colour::Dark);
    small.hline(1, 19, 8, colour::Dark);
    small.hline(0, 19, 9, colour::Ink);

    // The bottom strip: raised blocks under the upper columns, cut-outs down to
    // y 190 where the lowered columns' last hexes hang down, and the status well.
    Canvas large(280, 20, colour::Panel);
    for (int x = 0; x < 280; ++x) {
        // The first row of the frame in this column. Row 0 stays clear under the
        // upper columns too: their last tiles' 21st row, background, lands there
        // at every redraw of the view.
        int top = lowered(x) ? 11 : 1;
        if (top > 0) large.fill(x, 0, x, top - 1, colour::Background);
        large.set(x, top, colour::Light);
        large.set(x, 19, colour::Ink);
        large.set(x, 18, colour::Dark);
    }
    for (int x = 20; x < 280; x += 40) {
        // the cut-out's sides: the block on the left is shaded, the one on the right lit
        large.vline(x - 1, 2, 10, colour::Dark);
        large.vline(x + 20, 2, 10, colour::Light);
    }
    drawWell(large, Rect{91, 191, 238, 198}.relativeTo(0, StripY), colour::Background);
    large.fill(92, 192 - StripY, 237, 197 - StripY, colour::Background);
    drawEngraved(large, 74, 192 - StripY, "NAME:");

    return {resourceFile("smallend.ary", small.imageBlock()), resourceFile("largeend.ary", large.imageBlock())};
}

}  // namespace art

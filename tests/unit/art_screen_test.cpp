// The pictures put where the program puts them: button rectangles over the
// drawn buttons, highlights that fill exactly their faces, background under
// every text place, and a frame that leaves the view's hexes showing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "art_support.h"
#include "kit/CHKBTPRSN.h"
#include "kit/boxes.h"
#include "kit/frame.h"

using namespace art_test;

namespace {

// Rectangle on the screen with inclusive corners; holding another area checks only its two
// corners, which is enough for axis-aligned rectangles.
struct Area {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool holds(const Area& a) const { return holds(a.x0, a.y0) && holds(a.x1, a.y1); }
};

// Callers pass button numbers from 1, as the loops below use 1..buttonCount.
Area button(ButtonTable table, int i) {
    return {buttonLeft(table, i), buttonTop(table, i), buttonRight(table, i), buttonBottom(table, i)};
}

std::string describe(const Area& a) {
    return "(" + std::to_string(a.x0) + "," + std::to_string(a.y0) + ")-(" + std::to_string(a.x1) + "," +
           std::to_string(a.y1) + ")";
}

// Each pixel that differs between two screens must lie in `allowed`.
void expectChangesInside(const std::vector<std::uint8_t>& before, const Area& allowed, const std::string& what) {
    // Pixel i lies at x = i % ScreenWidth, y = i / ScreenWidth; `before` must hold ScreenBytes
    // bytes, as screenCopy gives.
    int outside = 0;
    for (int i = 0; i < ScreenBytes; ++i)
        if (pc.screen[i] != before[i] && !allowed.holds(i % ScreenWidth, i / ScreenWidth)) ++outside;
    EXPECT_EQ(outside, 0) << what << " changed pixels outside " << describe(allowed);
}

// Bounds are inclusive, so {0,191,279,199} covers 280 × 9 pixels.
int countInside(const Area& a, int colour) {
    int n = 0;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) n += screenPixel(x, y) == colour;
    return n;
}

// The rectangle's outline is drawn: one colour all round, other than the faces'.
void expectDrawnOutline(const Area& a, const std::string& what) {
    // The top-left corner sets the outline colour; any edge pixel of another colour counts,
    // corners being checked twice.
    int colour = screenPixel(a.x0, a.y0);
    int off = 0;
    for (int x = a.x0; x <= a.x1; ++x) off += (screenPixel(x, a.y0) != colour) + (screenPixel(x, a.y1) != colour);
    for (int y = a.y0; y <= a.y1; ++y) off += (screenPixel(a.x0, y) != colour) + (screenPixel(a.x1, y) != colour);
    EXPECT_EQ(off, 0) << what << ": the rectangle " << describe(a) << " is not the outline of a drawn button";
}

}  // namespace

// ---- buttons -------------------------------------------------------------

namespace {

// The table is built through a function so the buffers are read only after loadStartupResources
// has filled them.
struct TableCase {
    const char* name;
    std::function<ButtonTable()> table;
    std::vector<Area> areas;  // where the pictures its buttons belong to lie on the screen
};

}  // namespace

TEST(ArtButtons, EveryRectangleLiesInsideItsPictureAndNoneOverlap) {
    loadStartupResources();
    // These match where the pictures are put: the panel at x 280, boxes at (60,50) with their
    // button pair at (120,110), the browser at (73,40) with its pair at (120,140).
    const Area panel{280, 0, 319, 199}, box{60, 50, 219, 89}, pairUnderBox{120, 110, 159, 129},
        browser{73, 40, 206, 119}, pairInBrowser{120, 140, 159, 159};
    const TableCase cases[] = {
        {"edit.but", [] { return ButtonTable(buffers.editButtons); }, {panel}},
        {"other.but", [] { return ButtonTable(buffers.otherButtons); }, {panel}},
        {"sizemap.but", [] { return ButtonTable(buffers.sizemapButtons); }, {box, pairUnderBox}},
        {"erase.but", [] { return ButtonTable(buffers.eraseButtons); }, {pairUnderBox}},
        {"etext.but", [] { return ButtonTable(buffers.etextButtons); }, {pairUnderBox}},
        {"overwrit.but", [] { return ButtonTable(buffers.overwriteButtons); }, {box}},
        {"disk.but", [] { return ButtonTable(buffers.diskButtons); }, {browser, pairInBrowser}},
    };
    for (const auto& c : cases) {
        ButtonTable t = c.table();
        // Rectangles must be strictly wider and taller than one pixel, and each must fit wholly
        // inside one of its table's pictures.
        for (int i = 1; i <= buttonCount(t); ++i) {
            Area a = button(t, i);
            SCOPED_TRACE(std::string(c.name) + " button " + std::to_string(i) + " " + describe(a));
            EXPECT_LT(a.x0, a.x1);
            EXPECT_LT(a.y0, a.y1);
            EXPECT_TRUE(std::any_of(c.areas.begin(), c.areas.end(), [&](const Area& p) { return p.holds(a); }));
            // Each pair is compared once, against earlier buttons only.
            for (int j = 1; j < i; ++j) {
                Area b = button(t, j);
                // Bounds are inclusive, so rectangles that share an edge column or row count as
                // overlapping.
                bool apart = a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
                EXPECT_TRUE(apart) << "overlaps button " << j;
            }
        }
    }
}

TEST(ArtButtons, EditPanelButtonsKeepClearOfTheTerrainPreviews) {
    loadStartupResources();
    ButtonTable t(buffers.editButtons);
    const Area previews{300, 60, 319, 160};
    for (int i = 1; i <= 12; ++i) {
        Area a = button(t, i);
        // Apart means the button ends left of x 300 or lies wholly above y 60 or below y 160.
        bool apart = a.x1 < previews.x0 || a.y1 < previews.y0 || a.y0 > previews.y1;
        EXPECT_TRUE(apart) << "button " << i << " " << describe(a) << " lies under the previews";
    }
    // Each terrain button sits beside its own preview.
    for (int i = 0; i < 5; ++i) {
        // Terrain button 5+i must stay within the 20-line band of preview i: button 7 within y
        // 100..120.
        Area a = button(t, 5 + i);
        EXPECT_GE(a.y0, 60 + 20 * i) << "terrain button " << 5 + i;
        EXPECT_LE(a.y1, 80 + 20 * i) << "terrain button " << 5 + i;
    }
}

TEST(ArtButtons, RectanglesOutlineTheDrawnButtons) {
    loadStartupResources();
    struct Screen {
        const char* name;
        std::function<void()> draw;
        std::function<ButtonTable()> table;
        std::vector<int> buttons;
    };
    // Each call gives a drawing function for one box file: a cleared screen, the 3202-word picture
    // at (60,50) and the shared button pair under it.
    auto box = [](const char* file) {
        return [file] {
            clearScreen();
            auto picture = loadPicture(file, 3202);
            putBlock(60, 50, picture);
            putBlock(120, 110, buffers.boxButtons);
        };
    };
    const Screen screens[] = {
        {"edit panel", [] { putBlock(280, 0, buffers.editPanelImage); },
         [] { return ButtonTable(buffers.editButtons); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"options panel", [] { putBlock(280, 0, buffers.optionsPanelImage); },
         [] { return ButtonTable(buffers.otherButtons); }, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"resize box", box("rzmap.box"), [] { return ButtonTable(buffers.sizemapButtons); }, {1, 2, 3, 4, 5}},
        {"clear box", box("cmap.box"), [] { return ButtonTable(buffers.eraseButtons); }, {1, 2}},
        {"entry box", box("tentry.box"), [] { return ButtonTable(buffers.etextButtons); }, {1, 2}},
        {"overwrite box", box("overwrit.box"), [] { return ButtonTable(buffers.overwriteButtons); }, {1, 2}},
        {"browser, Save mode",
         [] {
             clearScreen();
             // lsbuts.ary holds 230-word pictures; Save mode puts the third (from word 460) at
             // (166,80) and the first at (166,68).
             auto frame = loadPicture("diskbox.ary", 5362), pictures = loadPicture("lsbuts.ary", 690);
             putBlock(73, 40, frame);
             putBlock(120, 140, buffers.boxButtons);
             putBlock(166, 80, ConstWordBuffer(pictures).subspan(2 * 230));
             putBlock(166, 68, ConstWordBuffer(pictures).subspan(0, 230));
         },
         [] { return ButtonTable(buffers.diskButtons); }, {1, 2, 3, 4, 5}},
    };
    for (const auto& s : screens) {
        s.draw();
        for (int i : s.buttons) expectDrawnOutline(button(s.table(), i), std::string(s.name) + " button " + std::to_string(i));
    }
}

// ---- highlights ----------------------------------------------------------

TEST(ArtHighlights, TerrainButtonFillsRepaintTheWholeFaceAndNothingElse) {
    loadStartupResources();
    // Draws the edit panel and the five terrain previews in their rows at x 300, as the program
    // shows them, and keeps that screen for comparison.
    putBlock(280, 0, buffers.editPanelImage);
    for (int i = 0; i < 5; ++i) putBlock(300, 60 + 20 * i, tileBlock(i + 1, 6));
    auto picture = screenCopy();
    ButtonTable t(buffers.editButtons);
    for (int item = 5; item <= 9; ++item) {
        SCOPED_TRACE("terrain button " + std::to_string(item));
        Area face = button(t, item);
        // One pixel inside the face's corner must be colour 62 before lighting, so the fill has
        // something to repaint.
        EXPECT_EQ(screenPixel(face.x0 + 1, face.y0 + 1), 62) << "an unselected face at the start point";
        // State 1 lights the button and state 2, below, switches it off.
        setHighlight(HighlightKind::TerrainButton, static_cast<std::int16_t>(item), 1);
        expectChangesInside(picture, face, "the highlight");
        // After lighting, no face pixel of colour 62 may remain, and some must be colour 2.
        EXPECT_EQ(countInside(face, 62), 0) << "face pixels left unpainted";
        EXPECT_GT(countInside(face, 2), 0);
        setHighlight(HighlightKind::TerrainButton, static_cast<std::int16_t>(item), 2);
        // Switching off must restore the whole screen byte for byte, not just the face.
        EXPECT_TRUE(screenCopy() == picture) << "switching off restores the panel";
    }
}

TEST(ArtHighlights, BrowserArrowsAndRowMarkersFillOnlyTheirFaces) {
    loadStartupResources();
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save mode" : "Load mode");
        clearScreen();
        auto frame = loadPicture("diskbox.ary", 5362), pictures = loadPicture("lsbuts.ary", 690);
        putBlock(73, 40, frame);
        putBlock(120, 140, buffers.boxButtons);
        // Load mode shows the second picture (from word 230), Save mode the third; only Save adds
        // the first picture above it.
        putBlock(166, 80, ConstWordBuffer(pictures).subspan((save ? 2 : 1) * 230));
        if (save) putBlock(166, 68, ConstWordBuffer(pictures).subspan(0, 230));
        auto picture = screenCopy();
        ButtonTable t(buffers.diskButtons);

        for (int arrow = 1; arrow <= 2; ++arrow) {
            SCOPED_TRACE("arrow " + std::to_string(arrow));
            Area face = button(t, arrow);  // the scroll button the arrow lights
            // The start point lies at (166,60) for arrow 1 and (166,97) for arrow 2 and must be
            // colour 0 before lighting.
            EXPECT_EQ(screenPixel(166, arrow == 1 ? 60 : 97), 0) << "an unlit face at the start point";
            setHighlight(HighlightKind::ListArrow, static_cast<std::int16_t>(arrow), 1);
            expectChangesInside(picture, face, "the lit arrow");
            EXPECT_EQ(countInside(face, 0), 0) << "face pixels left unlit";
            EXPECT_GT(countInside(face, 42), 0) << "the arrow itself";
            setHighlight(HighlightKind::ListArrow, static_cast<std::int16_t>(arrow), 2);
            EXPECT_TRUE(screenCopy() == picture);
        }
        for (int row = 1; row <= 12; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            // The marker belongs left of the row's text, within the row's six lines.
            Area band{73, 44 + 6 * (row - 1), 82, 49 + 6 * (row - 1)};
            EXPECT_EQ(screenPixel(77, 45 + 6 * (row - 1)), 0) << "an unmarked face at the start point";
            setHighlight(HighlightKind::ListRow, static_cast<std::int16_t>(row), 1);
            expectChangesInside(picture, band, "the marker");
            EXPECT_GT(countInside(band, 13), 0);
            setHighlight(HighlightKind::ListRow, static_cast<std::int16_t>(row), 2);
            EXPECT_TRUE(screenCopy() == picture);
        }
    }
}

// ---- text places ---------------------------------------------------------

TEST(ArtText, EveryPlaceTextIsDrawnHasTheTextBackground) {
    loadStartupResources();
    struct Place {
        const char* what;
        std::function<void()> draw;
        Area text;
    };
    const Place places[] = {
        {"view origin read-out", [] { putBlock(280, 0, buffers.editPanelImage); }, {288, 52, 311, 57}},
        {"description field", [] { putBlock(60, 50, loadPicture("tentry.box", 3202)); }, {68, 63, 211, 68}},
        {"message lines", [] { putBlock(60, 50, loadPicture("oops.box", 3202)); }, {68, 72, 211, 83}},
        {"browser rows", [] { putBlock(73, 40, loadPicture("diskbox.ary", 5362)); }, {83, 44, 160, 115}},
    };
    for (const auto& p : places) {
        // On a screen of another colour, only the picture can leave background there.
        fillBox(0, 0, 319, 199, 7);
        p.draw();
        Area t = p.text;
        // The area's size less its colour-0 pixels: the view origin read-out has 24 × 6 = 144
        // pixels, all of which must be 0.
        int wrong = (t.x1 - t.x0 + 1) * (t.y1 - t.y0 + 1) - countInside(t, 0);
        EXPECT_EQ(wrong, 0) << p.what << ": pixels of " << describe(t) << " not background";
    }
}

// ---- words that are not buttons ------------------------------------------

namespace {

// How far the weakest lettering in the area stands from its ground (the
// area's commonest colour), in brightness; 0 when there is no lettering.
double letteringContrast(const Area& a) {
    std::map<int, int> count;
    for (int y = a.y0; y <= a.y1; ++y)
        for (int x = a.x0; x <= a.x1; ++x) ++count[screenPixel(x, y)];
    // Ties for the commonest colour go to the lowest index, since the map is ordered and
    // max_element keeps the first maximum.
    auto ground = std::max_element(count.begin(), count.end(), [](auto& l, auto& r) { return l.second < r.second; });
    // 64 is above any brightness difference on the 0..63 scale, so any second colour lowers it; an
    // area of one colour gives 0.
    double weakest = count.size() > 1 ? 64 : 0;
    for (const auto& [colour, n] : count)
        if (colour != ground->first) weakest = std::min(weakest, std::abs(brightness(colour) - brightness(ground->first)));
    return weakest;
}

}  // namespace

TEST(ArtText, ClickHintsReadAsWellAsTheBoxesOtherLines) {
    loadStartupResources();
    clearScreen();
    putBlock(60, 50, loadPicture("cmap.box", 3202));
    // The reference line that every hint must match or exceed.
    const double body = letteringContrast({70, 65, 209, 69});  // "UNSAVED CHANGES ARE LOST"
    struct Hint {
        const char* file;
        int x, y;
        // Size in words of the buffer the picture is loaded into.
        std::size_t words;
        Area line;
    };
    const Hint hints[] = {
        {"credits.box", 60, 50, 3202, {70, 81, 209, 85}},
        {"oops.box", 60, 50, 3202, {70, 63, 209, 67}},
        {"mapplaq2.box", 73, 146, 2683, {83, 171, 196, 175}},
    };
    for (const auto& h : hints) {
        clearScreen();
        putBlock(h.x, h.y, loadPicture(h.file, h.words));
        EXPECT_GE(letteringContrast(h.line), body) << h.file << ": the hint is fainter than the box's text";
    }
}

// LOAD and SAVE under the browser's arrows name the dialog; only the tick below
// takes the row, so they must not look like buttons: no edge of their own.
TEST(ArtText, BrowserTitlesAreLetteredIntoTheFrame) {
    loadStartupResources();
    auto frame = loadPicture("diskbox.ary", 5362), pictures = loadPicture("lsbuts.ary", 690);
    const Area title{166, 80, 203, 91};
    for (int k : {2, 3}) {
        SCOPED_TRACE(k == 2 ? "LOAD" : "SAVE");
        clearScreen();
        putBlock(73, 40, frame);
        auto bare = screenCopy();
        // k = 2 takes the picture from word 230 (LOAD), k = 3 from word 460 (SAVE).
        putBlock(166, 80, ConstWordBuffer(pictures).subspan(static_cast<std::size_t>(k - 1) * 230));
        int edge = 0, lettering = 0;
        for (int y = title.y0; y <= title.y1; ++y)
            for (int x = title.x0; x <= title.x1; ++x) {
                bool changed = pc.screen[y * ScreenWidth + x] != bare[y * ScreenWidth + x];
                // The rim is the outer ring of the 38 × 12 title area; none of it may change from
                // the bare frame, while the inside must change somewhere.
                bool rim = y == title.y0 || y == title.y1 || x == title.x0 || x == title.x1;
                (rim ? edge : lettering) += changed;
            }
        EXPECT_EQ(edge, 0) << "the title's rim differs from the frame around it";
        EXPECT_GT(lettering, 0);
    }
}

// ---- the frame -----------------------------------------------------------

TEST(ArtFrame, FrameLeavesEveryHexOfTheViewShowing) {
    loadStartupResources();
    for (int terrain = 1; terrain <= 5; ++terrain) {
        SCOPED_TRACE("terrain " + std::to_string(terrain));
        clearScreen();
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 9; ++j) putBlock(20 * i, 20 * j + (i % 2 ? 10 : 0), tileBlock(terrain, 6));
        auto view = screenCopy();
        drawFrame();
        int covered = 0;
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 9; ++j) {
                int x0 = 20 * i, y0 = 20 * j + (i % 2 ? 10 : 0);
                auto px = blockPixels(tileBlock(terrain, 6));
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 20; ++x) {
                        int at = (y0 + y) * ScreenWidth + x0 + x;
                        // Only tile pixels other than 0 count, so the frame may cover a tile's
                        // colour-0 pixels.
                        if (px[y * 20 + x] != 0 && pc.screen[at] != view[at]) ++covered;
                    }
            }
        EXPECT_EQ(covered, 0) << "hex pixels hidden by the frame";
        // The notches above the lowered columns are filled, the bottom strip framed.
        for (int k = 0; k < 7; ++k) EXPECT_NE(countInside({20 + 40 * k, 0, 39 + 40 * k, 9}, 0), 200) << k;
        // The strip has 280 × 9 = 2520 pixels, and fewer than half of them may be 0.
        EXPECT_LT(countInside({0, 191, 279, 199}, 0), 280 * 9 / 2) << "the bottom strip is framed";
    }
    // The status line lies on the large end piece's background (which the
    // overlay leaves transparent), x 93..236, y 192..197.
    auto pixels = blockPixels(ConstWordBuffer(buffers.largeEnd));
    int wrong = 0;
    for (int y = 192; y <= 197; ++y)
        for (int x = 93; x <= 236; ++x) wrong += pixels[(y - 180) * 280 + x] != 0;
    EXPECT_EQ(wrong, 0) << "status line pixels that are not background";
}

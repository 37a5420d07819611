// Every picture, table and colour of the data folder as the program's loaders
// see it: sizes that fit the buffers, the title aimed at the screen, a font the
// text cursor cannot damage, tiles that read as a graded hex map, and a palette
// whose fixed roles can be told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>

#include "art_support.h"
#include "kit/resource_file.h"
#include "platform/picture/image_block.h"

using namespace art_test;

namespace {

// Reads the whole file as raw bytes and parses only its resource header.
std::optional<ResourceHeader> headerOf(const std::string& name) {
    std::ifstream in(dataPath(name), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseResourceHeader(bytes);
}

// words is the loader's buffer size and slotWords the spacing from one slot to the next, both in
// 16-bit words; width and height belong to each picture in a slot.
struct PictureCase {
    const char* file;
    std::size_t words;  // the program's buffer for it
    int slots, slotWords;
    int width, height;
};

// Worked check for kvashape.ary: each tile takes 4 + 20 × 21 = 424 bytes, exactly 212 words, and
// 34 full slots plus the last picture give 2 × 212 × 34 + 424 = 14840 bytes, which is 2 × 7420.
const PictureCase pictures[] = {
    {"smallend.ary", 102, 1, 102, 20, 10},     {"largeend.ary", 2802, 1, 2802, 280, 20},
    {"kvashape.ary", 7420, 35, 212, 20, 21},   {"ebutton.ary", 402, 1, 402, 40, 20},
    {"mmenu.ary", 4002, 1, 4002, 40, 200},     {"omenu.ary", 4002, 1, 4002, 40, 200},
    {"gchars.ary", 880, 44, 20, 6, 6},         {"rzmap.box", 3202, 1, 3202, 160, 40},
    {"cmap.box", 3202, 1, 3202, 160, 40},      {"exitp.box", 3202, 1, 3202, 160, 40},
    {"credits.box", 3202, 1, 3202, 160, 40},   {"tentry.box", 3202, 1, 3202, 160, 40},
    {"oops.box", 3202, 1, 3202, 160, 40},      {"overwrit.box", 3202, 1, 3202, 160, 40},
    {"diskbox.ary", 5362, 1, 5362, 134, 80},   {"lsbuts.ary", 690, 3, 230, 38, 12},
    {"mapplaq1.box", 2683, 1, 2683, 134, 40},  {"mapplaq2.box", 2683, 1, 2683, 134, 40},
};

}  // namespace

TEST(ArtPictures, EveryPictureHasItsSizeAndFitsItsBuffer) {
    resetPc();
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        auto header = headerOf(p.file);
        ASSERT_TRUE(header);
        // The buffer holds words, so its size in bytes is twice p.words.
        EXPECT_LE(header->length, 2 * p.words) << "the loader would cut the data";
        // Every slot but the last takes its full slotWords; the last holds only its 4-byte header
        // and pixels, so no bytes may follow the final picture.
        EXPECT_EQ(header->length, 2 * p.slotWords * (p.slots - 1) + 4 + p.width * p.height)
            << "every slot filled, nothing after the last picture";
        // One picture must fit in its slot, or it would run into the next slot.
        EXPECT_LE(4 + p.width * p.height, 2 * p.slotWords);
        auto buffer = loadPicture(p.file, p.words);
        for (int s = 0; s < p.slots; ++s) {
            // Slot s starts s × slotWords words into the buffer.
            ConstWordBuffer block = ConstWordBuffer(buffer).subspan(static_cast<std::size_t>(s) * p.slotWords);
            // The first word stores the width times 8, e.g. 160 for a 20-pixel tile.
            EXPECT_EQ(block[0], p.width * 8) << "slot " << s + 1;
            EXPECT_EQ(blockHeight(block), p.height) << "slot " << s + 1;
        }
    }
}

TEST(ArtPictures, TablesHoldExactlyTheirEntries) {
    const std::pair<const char*, int> tables[] = {{"sizemap.but", 5}, {"erase.but", 2},  {"other.but", 9},
                                                  {"disk.but", 5},    {"edit.but", 12},  {"etext.but", 2},
                                                  {"overwrit.but", 2}};
    for (auto [file, buttons] : tables) {
        auto header = headerOf(file);
        ASSERT_TRUE(header) << file;
        // Each button entry takes 8 bytes, so edit.but's 12 buttons make 96 bytes.
        EXPECT_EQ(header->length, 8 * buttons) << file;
    }
    auto colours = headerOf("mmclrs.clr");
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->length, 70);
}

TEST(ArtPictures, TitleFillsTheScreenWithTilesAndTwoMarkedStrips) {
    auto header = headerOf("kvmatitl.gra");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->segment, 0xA000);
    EXPECT_EQ(header->offset, 0);
    // The title's header aims it at segment 0xA000, offset 0, with 64000 = 320 × 200 bytes.
    EXPECT_EQ(header->length, 64000);

    loadStartupResources();
    loadScreenPicture(dataPath("kvmatitl.gra"));
    // Each strip the title screen listens to carries a drawn button: a face with
    // lettering and edges, so several colours.
    for (int x0 : {0, 256}) {
        std::set<int> colours;
        for (int y = 184; y <= 199; ++y)
            for (int x = x0; x < x0 + 64; ++x) colours.insert(screenPixel(x, y));
        EXPECT_GE(colours.size(), 3u) << "strip at x " << x0;
    }
    // Somewhere on it, whole tiles of the tile table (their first 20 rows; the
    // 21st lies under the next tile down).
    auto appears = [](ConstWordBuffer tile) {
        auto pixels = blockPixels(tile);
        for (int y = 0; y + 20 <= 200; ++y)
            for (int x = 0; x + 20 <= 320; ++x) {
                bool same = true;
                for (int row = 0; row < 20 && same; ++row)
                    for (int col = 0; col < 20 && same; ++col)
                        same = screenPixel(x + col, y + row) == pixels[row * 20 + col];
                if (same) return true;
            }
        return false;
    };
    int found = 0;
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) found += appears(tileBlock(t, l)) ? 1 : 0;
    // Counts distinct tiles, each counted once however often it appears; at least 5 of the 35 must
    // show whole.
    EXPECT_GE(found, 5) << "kinds of tile seen whole on the title";
}

TEST(ArtFont, GlyphsAreOpaqueLightInkOnBackgroundWithABlankLastRowAndColumn) {
    loadStartupResources();
    std::set<std::vector<std::uint8_t>> shapes;
    std::set<int> inks;
    for (int g = 1; g <= GlyphCount; ++g) {
        SCOPED_TRACE(g);
        ConstWordBuffer glyph = glyphBlock(g);
        ASSERT_EQ(blockWidth(glyph), 6);
        ASSERT_EQ(blockHeight(glyph), 6);
        // Copies only the 6 × 6 = 36 pixels, so comparing shapes ignores anything that lies after
        // them.
        std::vector<std::uint8_t> pixels(blockPixels(glyph).begin(), blockPixels(glyph).begin() + 36);
        int ink = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                int c = pixels[y * 6 + x];
                if (c == 0) continue;
                ++ink;
                inks.insert(c);
                // the cursor line wipes row 5; column 5 keeps neighbours apart
                EXPECT_LT(y, 5) << "ink in the bottom row";
                EXPECT_LT(x, 5) << "ink in the last column";
            }
        // Glyph 44 is the space and must carry no ink; every other glyph must carry some.
        if (g == 44) {
            EXPECT_EQ(ink, 0) << "the space";
        } else {
            EXPECT_GT(ink, 0);
        }
        EXPECT_TRUE(shapes.insert(pixels).second) << "glyph " << g << " repeats an earlier one";
    }
    // All ink across every glyph must use one palette index.
    ASSERT_EQ(inks.size(), 1u) << "one text colour";
    EXPECT_GE(brightness(*inks.begin()) - brightness(0), 40) << "text must stand out on the background";
}

TEST(ArtPalette, FixedRolesCanBeToldApart) {
    loadStartupResources();
    struct Pair {
        int a, b;
        const char* why;
    };
    // Each pair is two palette indices that are shown against each other; colourDistance must keep
    // them at least 20 apart.
    const Pair pairs[] = {
        {15, 0, "Loading Data text on the background"},
        {2, 0, "text cursor on the text background"},
        {2, 62, "a selected terrain face from an unselected one"},
        {60, 62, "the terrain icons and border on an unselected face"},
        {60, 2, "the terrain icons and border on a selected face"},
        {13, 0, "a marked row from an unmarked one"},
        {14, 0, "a lit arrow face from an unlit one"},
        {42, 0, "the browser arrows on an unlit face"},
        {42, 14, "the browser arrows on a lit face"},
        {42, 13, "a row marker's frame around a marked face"},
    };
    for (const auto& p : pairs) EXPECT_GE(colourDistance(p.a, p.b), 20) << p.why;
}

TEST(ArtTiles, HexagonsWithBackgroundCornersAndADarkEdge) {
    loadStartupResources();
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) {
            SCOPED_TRACE("terrain " + std::to_string(t) + " level " + std::to_string(l));
            auto px = blockPixels(tileBlock(t, l));
            auto at = [&](int x, int y) { return px[y * 20 + x]; };
            // The four corners and two points just inside them must be background, which is what
            // lets a hexagon sit among its neighbours.
            for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}, {1, 1}, {18, 18}})
                EXPECT_EQ(at(x, y), 0) << "corner (" << x << "," << y << ")";
            // Flat top and bottom: the middle of rows 0 and 19 is hexagon.
            EXPECT_NE(at(10, 0), 0);
            EXPECT_NE(at(10, 19), 0);
            // Points left and right inside the tile's width.
            EXPECT_NE(at(0, 10), 0);
            EXPECT_NE(at(19, 10), 0);
            // The outline is darker than the tile's minimap colour.
            int fill = buffers.minimapColours[tileSlot(t, l)];
            for (auto [x, y] : {std::pair{10, 0}, {10, 19}, {0, 10}, {19, 10}})
                EXPECT_LT(brightness(at(x, y)) + 4, brightness(fill)) << "edge at (" << x << "," << y << ")";
        }
}

TEST(ArtTiles, PaintingAHexLeavesTheHexBelowItLookingTheSame) {
    // A painted hex is drawn over the first row of the hex below it; a full
    // redraw later draws them in order again. Both must look alike.
    loadStartupResources();
    // A tile index maps to terrain index / 7 + 1 and level index % 7, e.g. 10 gives terrain 2
    // level 3.
    for (int below = 0; below < TileCount; ++below) {
        clearScreen();
        // The lower tile sits at y 20, so the 21-row tile painted at y 0 overlaps its first row,
        // row 20.
        putBlock(0, 20, tileBlock(below / 7 + 1, below % 7));
        auto view = screenCopy();
        for (int painted = 0; painted < TileCount; ++painted) {
            putBlock(0, 0, tileBlock(painted / 7 + 1, painted % 7));
            int changed = 0;
            // Only row 20, the overlapped row, is compared with the view taken before painting.
            for (int x = 0; x < 20; ++x) changed += screenPixel(x, 20) != view[20 * ScreenWidth + x];
            ASSERT_EQ(changed, 0) << "tile " << painted + 1 << " painted over tile " << below + 1;
        }
    }
}

TEST(ArtTiles, MinimapColourIsEachTilesCommonestColour) {
    loadStartupResources();
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) {
            // Counts only the first 20 rows and skips index 0, the background; max_element returns
            // the first maximum, so a tie goes to the lower colour index.
            std::array<int, 256> count{};
            auto px = blockPixels(tileBlock(t, l));
            for (int i = 0; i < 20 * 20; ++i)
                if (px[i] != 0) ++count[px[i]];
            int commonest = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
            EXPECT_EQ(buffers.minimapColours[tileSlot(t, l)], commonest) << "terrain " << t << " level " << l;
        }
}

TEST(ArtTiles, LevelsClimbInEvenStepsAndTerrainsDifferAtEveryLevel) {
    loadStartupResources();
    auto tone = [](int t, int l) { return buffers.minimapColours[tileSlot(t, l)]; };
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE("terrain " + std::to_string(t));
        std::vector<double> steps;
        // Seven levels give six steps, each the rise in brightness from one level to the next.
        for (int l = 0; l < 6; ++l) steps.push_back(brightness(tone(t, l + 1)) - brightness(tone(t, l)));
        double least = *std::min_element(steps.begin(), steps.end());
        double most = *std::max_element(steps.begin(), steps.end());
        EXPECT_GT(least, 1.0) << "every level lighter than the one below";
        // Steps must be even: if the least is 3, the most may be at most 7.5.
        EXPECT_LE(most, 2.5 * least) << "steps of about the same size";
    }
    for (int l = 0; l <= 6; ++l)
        for (int a = 1; a <= 5; ++a)
            for (int b = a + 1; b <= 5; ++b)
                EXPECT_GE(colourDistance(tone(a, l), tone(b, l)), 10)
                    << "terrains " << a << " and " << b << " at level " << l;
}

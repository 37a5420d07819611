// Pictures out to indexed PNGs and back: every picture file of the data folder
// comes back byte for byte, a model file's header and spare bytes are kept, and
// pictures that cannot fit the file's layout are refused.
#include <gtest/gtest.h>

#include <functional>

#include "art_support.h"
#include "kit/resource_file.h"
#include "platform/picture/png_file.h"
#include "tools/art/data_reading.h"
#include "tools/art/picture_convert.h"
#include "tools/tool_error.h"

using namespace art;
using namespace art_test;

// Each file is read into a picture, written as an indexed PNG and read back; the PNG's size is
// checked, then the file is rebuilt both without a model and with the original as its model, and
// both rebuilds must equal the original bytes.
TEST(ArtConvert, EveryPictureFileSurvivesTheRoundTripThroughAPng) {
    struct Case {
        const char* file;
        int width, height;  // of the PNG
    };
    const Case cases[] = {
        {"smallend.ary", 20, 10},  {"largeend.ary", 280, 20},  {"kvashape.ary", 140, 105}, {"ebutton.ary", 40, 20},
        {"mmenu.ary", 40, 200},    {"omenu.ary", 40, 200},     {"gchars.ary", 66, 24},     {"rzmap.box", 160, 40},
        {"cmap.box", 160, 40},     {"exitp.box", 160, 40},     {"credits.box", 160, 40},   {"tentry.box", 160, 40},
        {"oops.box", 160, 40},     {"overwrit.box", 160, 40},  {"diskbox.ary", 134, 80},   {"lsbuts.ary", 38, 36},
        {"mapplaq1.box", 134, 40}, {"mapplaq2.box", 134, 40},  {"kvmatitl.gra", 320, 200},
    };
    ScratchFolder scratch;
    // One palette, from kvmashp1.dat, colours every PNG; the round trip only needs the indices to
    // come back unchanged.
    Palette palette = readPaletteFile(dataPath("kvmashp1.dat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto original = readBytes(dataPath(c.file));
        std::string png = scratch.file(std::string(c.file) + ".png");
        writeIndexedPng(png, indexedPicture(pictureOfFile(c.file, original), palette));
        IndexedPicture back = readIndexedPng(png);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        // Only the size and pixel indices from the PNG go into the rebuilt canvas.
        Canvas picture(back.width, back.height);
        picture.pixels = back.pixels;
        // Without a model, fileOfPicture must rebuild the header and every byte outside the pixels
        // from the file name alone.
        EXPECT_TRUE(fileOfPicture(c.file, picture, std::nullopt) == original) << "without a model";
        EXPECT_TRUE(fileOfPicture(c.file, picture, original) == original) << "with itself as the model";
    }
}

// Terrain t's tiles fill row t - 1, 21 pixels tall, and level l fills column l, 20 pixels wide;
// for example terrain 3 level 2 covers x 40 to 59 and y 42 to 62, and 5 × 7 such tiles make the
// 140 × 105 grid listed above.
TEST(ArtConvert, TileGridPutsTerrainsInRowsAndLevelsInColumns) {
    loadStartupResources();
    Canvas grid = pictureOfFile("kvashape.ary", readBytes(dataPath("kvashape.ary")));
    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l) {
            auto tile = blockPixels(tileBlock(t, l));
            int differ = 0;
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 20; ++x) differ += grid.at(l * 20 + x, (t - 1) * 21 + y) != tile[y * 20 + x];
            EXPECT_EQ(differ, 0) << "terrain " << t << " level " << l;
        }
}

// The model's header (segment 0x1234, offset 0x0042) and its two trailing bytes must pass into the
// new file, while the pixels come from the repainted canvas: data[4], the first pixel after the
// block's four header bytes, turns from 9 to 5.
TEST(ArtConvert, ModelFileKeepsItsHeaderAndSpareBytes) {
    // A one-picture file aimed somewhere odd, with bytes after the picture.
    Canvas picture(3, 2, 9);
    auto block = picture.imageBlock();
    block.insert(block.end(), {0xAB, 0xCD});
    auto model = makeResourceFile(block, 0x1234, 0x0042);

    Canvas repainted(3, 2, 5);
    auto file = fileOfPicture("odd.ary", repainted, model);
    auto header = parseResourceHeader(file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->segment, 0x1234);
    EXPECT_EQ(header->offset, 0x0042);
    auto data = resourceData(file, "odd.ary");
    ASSERT_EQ(data.size(), block.size());
    EXPECT_EQ(data[4], 5);
    EXPECT_EQ(data[data.size() - 2], 0xAB);
    EXPECT_EQ(data[data.size() - 1], 0xCD);

    // A whole screen is aimed at the screen unless a model says otherwise.
    auto screen = parseResourceHeader(fileOfPicture("any.gra", Canvas(320, 200), std::nullopt));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->segment, 0xA000);
    EXPECT_EQ(screen->length, 64000);
}

// Each case must throw ToolError rather than write or read a bad layout.
TEST(ArtConvert, PicturesThatDoNotFitTheLayoutAreRefused) {
    auto tiles = readBytes(dataPath("kvashape.ary"));
    auto truncated = tiles;
    // Removing 100 bytes leaves the data shorter than the length its header records.
    truncated.resize(truncated.size() - 100);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a tile grid of the wrong size", [] { fileOfPicture("kvashape.ary", Canvas(140, 104), std::nullopt); }},
        {"a title that is not 320 x 200", [] { fileOfPicture("kvmatitl.gra", Canvas(320, 199), std::nullopt); }},
        {"a button table", [] { layoutFor("edit.but"); }},
        {"a file shorter than its header says", [&] { pictureOfFile("kvashape.ary", truncated); }},
        {"a tile slot holding another size",
         [&] {
             auto bad = tiles;
             // A block's first word holds its width times 8, so 19 × 8 declares a width of 19
             // where the grid's slots are 20 wide.
             bad[7] = 19 * 8;  // slot 1's width word
             pictureOfFile("kvashape.ary", bad);
         }},
    };
    for (const auto& c : cases) EXPECT_THROW(c.run(), ToolError) << c.what;
}

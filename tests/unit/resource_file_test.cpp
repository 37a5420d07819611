// Resource files and the palette text: what the loaders accept and refuse.
#include <gtest/gtest.h>

#include <array>

#include "kit/number_reader.h"
#include "kit/resource_file.h"
#include "platform/host/little_endian.h"
#include "platform/pc/pc.h"
#include "platform/pc/program_error.h"
#include "platform/pc/screen.h"
#include "unit_support.h"

namespace {

std::string asText(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Runs the action and returns the words of the ProgramError it throws, or an empty string if it
// throws none; any other exception passes through.
std::string failureWords(auto&& action) {
    try {
        action();
    } catch (const ProgramError& e) {
        return e.words;
    }
    return "";
}

}  // namespace

TEST(ResourceFile, DataIsCopiedFromTheBuffersFirstByteAndTheRestKept) {
    unit::InScratchFolder folder;
    // length 16 fills a two-button table exactly: words 0,1 left; 2,3 top; 4,5 right; 6,7 bottom
    std::vector<std::uint8_t> data;
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8}) appendWordLE(data, w);
    auto file = makeResourceFile(data);
    file[0] = 0x00;  // the signature is never tested
    unit::writeFile("erase.but", asText(file));
    std::array<std::int16_t, 8> table{};
    // Each little-endian word of the file's data fills one element in order.
    loadResource("erase.but", table);
    EXPECT_EQ(table, (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::array<std::int16_t, 6> bigger{};
    bigger.fill(-7);
    unit::writeFile("short.ary", asText(makeResourceFile(std::vector<std::uint8_t>{1, 0, 2, 0})));
    // Four data bytes fill only the first two words, and the rest keep their -7.
    loadResource("short.ary", bigger);
    EXPECT_EQ(bigger, (std::array<std::int16_t, 6>{1, 2, -7, -7, -7, -7}));
}

TEST(ResourceFile, LengthBeyondTheBufferIsCutAtItsEnd) {
    unit::InScratchFolder folder;
    std::vector<std::uint8_t> data(100, 0x11);
    unit::writeFile("big.ary", asText(makeResourceFile(data)));
    std::array<std::int16_t, 8> guarded{};
    guarded.fill(0);
    // The span offers four words, so only eight of the hundred 0x11 bytes are copied, each word
    // reading 0x1111.
    loadResource("big.ary", std::span<std::int16_t>(guarded).first(4));
    EXPECT_EQ(guarded[3], 0x1111);
    EXPECT_EQ(guarded[4], 0);  // nothing written past the buffer's end
}

TEST(ResourceFile, FailuresNameTheirCause) {
    unit::InScratchFolder folder;
    std::array<std::int16_t, 4> buffer{};
    auto truncated = makeResourceFile(std::vector<std::uint8_t>(10, 1));
    // Cut to twelve bytes, the file ends before the load completes and fails as input past end of
    // file, just like the two-byte file below.
    truncated.resize(12);
    unit::writeFile("cut.ary", asText(truncated));
    unit::writeFile("tiny.ary", "\xFD\x00");
    EXPECT_EQ(failureWords([&] { loadResource("absent.ary", buffer); }), "File not found");
    EXPECT_EQ(failureWords([&] { loadResource("cut.ary", buffer); }), "Input past end of file");
    EXPECT_EQ(failureWords([&] { loadResource("tiny.ary", buffer); }), "Input past end of file");
}

TEST(ResourceFile, UpperCaseCopiesAreFound) {
    unit::InScratchFolder folder;
    unit::writeFile("EDIT.BUT", asText(makeResourceFile(std::vector<std::uint8_t>{9, 0})));
    std::array<std::int16_t, 1> buffer{};
    // A lower-case request finds the upper-case copy.
    loadResource("edit.but", buffer);
    EXPECT_EQ(buffer[0], 9);
}

TEST(ScreenPicture, GoesWhereItsHeaderSaysAndOnlyToTheScreen) {
    unit::InScratchFolder folder;
    resetPc();
    pc.graphicsMode = true;
    // The header's offset 321 is row 1, column 1 of a 320-wide screen, so the two bytes land at
    // (1, 1) and (2, 1).
    unit::writeFile("dot.gra", asText(makeResourceFile(std::vector<std::uint8_t>{7, 8}, ScreenSegment, 321)));
    loadScreenPicture("dot.gra");
    EXPECT_EQ(screenPixel(1, 1), 7);
    EXPECT_EQ(screenPixel(2, 1), 8);
    // data running past the screen's end is cut there
    unit::writeFile("tail.gra", asText(makeResourceFile(std::vector<std::uint8_t>(500, 3), ScreenSegment, 63900)));
    loadScreenPicture("tail.gra");
    EXPECT_EQ(screenPixel(319, 199), 3);
    unit::writeFile("elsewhere.gra", asText(makeResourceFile(std::vector<std::uint8_t>{1}, 0xB800, 0)));
    // A segment other than ScreenSegment is refused.
    EXPECT_EQ(failureWords([] { loadScreenPicture("elsewhere.gra"); }), "Illegal function call");
}

TEST(Palette, LayoutsGiveTheSamePaletteAndBadTextIsRefused) {
    unit::InScratchFolder folder;
    std::string perLine, commas;
    for (int i = 0; i < 256; ++i) {
        // Each entry packs three six-bit values as a + 256 b + 65536 c; for i = 5 that is 5 + 256
        // * 1 + 65536 * 58.
        int packed = (i % 64) + 256 * ((i / 4) % 64) + 65536 * ((255 - i) % 64);
        perLine += std::to_string(packed) + "\r\n";
        commas += std::to_string(packed) + (i % 16 == 15 ? "\r\n" : ", ");
    }
    resetPc();
    // Both loads start from the same reset graphics state, so the two palettes can be compared
    // whole.
    setGraphicsMode();
    unit::writeFile("a.dat", perLine);
    loadPalette("a.dat");
    auto first = pc.palette;
    resetPc();
    setGraphicsMode();
    // These are the same 256 numbers, sixteen to a line with commas and leading blanks; the 999
    // and the words after it lie past the 256th number.
    unit::writeFile("b.dat", "   " + commas + "999 trailing words are never read");
    loadPalette("b.dat");
    EXPECT_EQ(pc.palette, first);

    // Too few numbers, a word in place of a number, and 64 (one past the six-bit range) each fail
    // with their own words.
    unit::writeFile("few.dat", "1\r\n2\r\n");
    EXPECT_EQ(failureWords([] { loadPalette("few.dat"); }), "Input past end of file");
    unit::writeFile("word.dat", "1, 2, blue\r\n");
    EXPECT_EQ(failureWords([] { loadPalette("word.dat"); }), "Type mismatch");
    unit::writeFile("bright.dat", "64\r\n");
    EXPECT_EQ(failureWords([] { loadPalette("bright.dat"); }), "Illegal function call");
}

TEST(NumberReader, TokensEndAtBlanksCommasAndLineEnds) {
    // Blanks, commas and both line-end styles separate tokens, and empty lines are skipped; a
    // leading + is accepted, x1 is Bad, and 99999999999 does not fit in 32 bits.
    std::string text = " 16  ,-3\r\n+7\n\n 12,5 ,x1 99999999999";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    NumberReader reader{bytes};
    std::int32_t v = 0;
    std::vector<std::int32_t> got;
    NumberRead r;
    while ((r = readNumber(reader, v)) == NumberRead::Ok) got.push_back(v);
    EXPECT_EQ(got, (std::vector<std::int32_t>{16, -3, 7, 12, 5}));
    EXPECT_EQ(r, NumberRead::Bad);  // x1
    EXPECT_EQ(readNumber(reader, v), NumberRead::Bad);  // out of range
    EXPECT_EQ(readNumber(reader, v), NumberRead::End);
}

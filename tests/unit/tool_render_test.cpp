// Whole-map pictures: the hex view's layout over every cell, the hex numbers
// and the minimap blocks, drawn from small made-up tiles and colours.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kit/resources.h"
#include "tools/maps/map_render.h"

namespace {

// A tile whose every pixel tells its slot and place apart from its neighbours':
// rows and columns differ, and no pixel is colour 0.
std::uint8_t tilePixel(int slot, int x, int y) { return static_cast<std::uint8_t>(1 + (slot * 11 + x * 3 + y * 7) % 250); }

void makeTiles() {
    buffers.tileTable.fill(0);
    for (int slot = 0; slot < TileCount; ++slot) {
        auto block = WordBuffer(buffers.tileTable).subspan(slot * TileSlotWords, TileSlotWords);
        block[0] = 20 * 8;
        block[1] = 21;
        auto pixels = blockPixels(block);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 20; ++x) pixels[y * 20 + x] = tilePixel(slot, x, y);
    }
}

MapImage clearMap(int width, int height, int sizeCode) {
    MapImage map;
    map.width = static_cast<std::int16_t>(width);
    map.height = static_cast<std::int16_t>(height);
    map.sizeCode = static_cast<std::int16_t>(sizeCode);
    map.cells.assign(static_cast<std::size_t>(width) * height, 10);
    return map;
}

void setCell(MapImage& map, int column, int row, CellCode code) {
    map.cells[static_cast<std::size_t>(row - 1) * map.width + (column - 1)] = code;
}

int slotOf(CellCode code) { return (code / 10 - 1) * 7 + code % 10; }

// Rows `fromRow`..`toRow` of the tile of `code` at (x, y) in the picture.
void expectTileRows(const MapPicture& p, int x, int y, CellCode code, int fromRow, int toRow) {
    for (int ty = fromRow; ty <= toRow; ++ty)
        for (int tx = 0; tx < 20; ++tx)
            ASSERT_EQ(p.at(x + tx, y + ty), tilePixel(slotOf(code), tx, ty))
                << "code " << code << " tile pixel (" << tx << ", " << ty << ") at (" << x << ", " << y << ")";
}

class MapRender : public ::testing::Test {
protected:
    void SetUp() override { makeTiles(); }
};

TEST_F(MapRender, PictureIsTwentyPixelsAHexWithRoomForTheShiftedColumnsTiles) {
    struct Size {
        int width, height, code;
    };
    for (auto s : {Size{16, 17, 1}, Size{32, 17, 2}, Size{16, 34, 3}, Size{32, 34, 4}}) {
        MapPicture p = renderMap(clearMap(s.width, s.height, s.code));
        EXPECT_EQ(p.width, 20 * s.width);
        EXPECT_EQ(p.height, 20 * s.height + 11);
        // the last tile of a shifted column reaches the picture's last row
        expectTileRows(p, 20 * (s.width - 1), 20 * (s.height - 1) + 10, 10, 0, 20);
    }
}

TEST_F(MapRender, TilesStandAsInTheHexViewAndLaterRowsCoverTheTileAbove) {
    MapImage map = clearMap(16, 17, 1);
    setCell(map, 1, 1, 25);
    setCell(map, 1, 2, 31);
    setCell(map, 2, 1, 56);
    setCell(map, 2, 2, 42);
    setCell(map, 7, 17, 14);
    setCell(map, 16, 17, 33);
    MapPicture p = renderMap(map);

    // column 1 unshifted: (1, 1)'s last row lies under (1, 2)'s first
    expectTileRows(p, 0, 0, 25, 0, 19);
    expectTileRows(p, 0, 20, 31, 0, 20 - 1);
    // column 2 ten pixels lower
    expectTileRows(p, 20, 10, 56, 0, 19);
    expectTileRows(p, 20, 30, 42, 0, 19);
    // bottom row: every tile shows whole, the 21st row included
    expectTileRows(p, 120, 320, 14, 0, 20);
    expectTileRows(p, 300, 330, 33, 0, 20);
}

TEST_F(MapRender, UncoveredCornersAndCellsWithoutATileAreColourZero) {
    MapImage map = clearMap(16, 17, 1);
    setCell(map, 3, 5, 0);   // never written
    setCell(map, 4, 5, 57);  // level 7: no tile
    setCell(map, 5, 5, -3);
    MapPicture p = renderMap(map);

    struct Square {
        int x, y;
    };
    for (auto sq : {Square{40, 80}, Square{60, 90}, Square{80, 80}})
        for (int dy = 0; dy < 20; ++dy)
            for (int dx = 0; dx < 20; ++dx) ASSERT_EQ(p.at(sq.x + dx, sq.y + dy), 0) << sq.x << "," << sq.y;
    // the tile below an empty cell starts right under the empty square
    expectTileRows(p, 40, 100, 10, 0, 19);
    // above the shifted columns and below the unshifted ones nothing is drawn
    for (int x : {20, 39, 300, 319})
        for (int y = 0; y < 10; ++y) ASSERT_EQ(p.at(x, y), 0);
    for (int x : {0, 19, 280, 299})
        for (int y = 341; y < 351; ++y) ASSERT_EQ(p.at(x, y), 0);
}

TEST_F(MapRender, EnlargingRepeatsEveryPixel) {
    MapImage map = clearMap(16, 17, 1);
    setCell(map, 2, 3, 44);
    MapPicture small = renderMap(map);
    MapPicture big = enlarge(small, 3);
    ASSERT_EQ(big.width, 3 * small.width);
    ASSERT_EQ(big.height, 3 * small.height);
    for (int y = 0; y < big.height; y += 7)
        for (int x = 0; x < big.width; x += 5) ASSERT_EQ(big.at(x, y), small.at(x / 3, y / 3)) << x << "," << y;
}

// Reads the hex number in the band above the tile at `corner` back from the
// picture, digit by digit; -1 for a digit whose pixels match none.
std::array<int, 4> readNumber(const MapPicture& p, PixelPoint corner, std::uint8_t ink) {
    std::array<int, 4> digits{};
    auto [x, y] = numberCorner(corner);
    for (int& found : digits) {
        found = -1;
        for (int d = 0; d < 10 && found < 0; ++d) {
            bool same = true;
            for (int dy = 0; dy < DigitHeight; ++dy)
                for (int dx = 0; dx < DigitWidth; ++dx)
                    same = same && (p.at(x + dx, y + dy) == ink) == (DigitRows[d][dy] >> (DigitWidth - 1 - dx) & 1);
            if (same) found = d;
        }
        x += DigitWidth + 1;
    }
    return digits;
}

TEST_F(MapRender, HexNumbersStandInABandAboveEachWholeTile) {
    constexpr std::uint8_t Ink = 255;  // no tile pixel of makeTiles is 255
    MapImage map = clearMap(32, 34, 4);
    setCell(map, 5, 6, 0);  // no tile: its square stays empty, its number is still there
    MapPicture p = renderNumberedMap(map, Ink);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 34 * 28 + 14);

    // the ten digits are told apart
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b) EXPECT_NE(std::vector(DigitRows[a], DigitRows[a] + DigitHeight), std::vector(DigitRows[b], DigitRows[b] + DigitHeight));

    // Every pixel is the ink, a tile's pixel or colour 0; each tile is whole,
    // with all its 21 rows; the ink lies only in the bands, never on a tile.
    std::vector<int> owner(p.pixels.size(), 0);  // 1 tile, 2 band
    for (int column = 1; column <= 32; ++column)
        for (int row = 1; row <= 34; ++row) {
            PixelPoint c = numberedCorner(column, row);
            CellCode code = cellOf(map, column, row);
            for (int dy = -NumberBand; dy < TileRows; ++dy)
                for (int dx = 0; dx < 20; ++dx) {
                    ASSERT_EQ(owner[static_cast<std::size_t>(c.y + dy) * p.width + c.x + dx], 0) << column << "," << row;
                    owner[static_cast<std::size_t>(c.y + dy) * p.width + c.x + dx] = dy < 0 ? 2 : 1;
                    std::uint8_t px = p.at(c.x + dx, c.y + dy);
                    std::uint8_t tile = code == 0 ? 0 : tilePixel(slotOf(code), dx, dy);
                    ASSERT_TRUE(dy < 0 ? px == 0 || px == Ink : px == tile) << column << "," << row << " " << dx << "," << dy;
                }
            auto digits = hexNumberDigits(column, row);
            ASSERT_EQ(readNumber(p, c, Ink), digits) << column << "," << row;
        }
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        if (owner[i] == 0) {
            ASSERT_EQ(p.pixels[i], 0) << i;
        }

    EXPECT_EQ(hexNumberDigits(12, 34), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(hexNumberDigits(7, 9), (std::array<int, 4>{0, 7, 0, 9}));
}

TEST(MinimapRender, FourPixelBlocksEvenColumnsHalfABlockLower) {
    for (int i = 0; i < 35; ++i) buffers.minimapColours[i] = static_cast<std::int16_t>(200 + i);
    MapImage map = clearMap(16, 17, 1);
    setCell(map, 2, 1, 56);
    setCell(map, 3, 1, 21);  // level 1 of terrain 2: word 8
    setCell(map, 4, 1, 0);   // no colour: shows 0
    MapPicture p = renderMinimap(map);
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 70);

    struct Block {
        int x, y, colour;
    };
    for (auto b : {Block{0, 0, 200}, Block{4, 2, 234}, Block{8, 0, 208}, Block{12, 2, 0}, Block{60, 66, 200}})
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) ASSERT_EQ(p.at(b.x + dx, b.y + dy), b.colour) << b.x << "," << b.y;
    // the half block above the even columns and below the odd ones stays empty
    for (int x = 4; x < 8; ++x) EXPECT_EQ(p.at(x, 0) + p.at(x, 1), 0);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(p.at(x, 68) + p.at(x, 69), 0);
}

}  // namespace

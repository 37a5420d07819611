// Where the screen sits in a window, which screen pixel and driver position a
// window pixel stands for, and the presented frame agreeing with both.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/picture/present_convert.h"
#include "platform/picture/window_geometry.h"

// Readable failure messages (found by argument lookup, so at global scope).
static std::ostream& operator<<(std::ostream& out, const ViewRect& v) {
    return out << '(' << v.x << ',' << v.y << ' ' << v.width << 'x' << v.height << ')';
}
[[maybe_unused]] static std::ostream& operator<<(std::ostream& out, const ScreenPoint& p) {
    return out << '(' << p.x << ',' << p.y << ')';
}

TEST(WindowGeometry, InitialWindowSizeIsAWholeMultiple) {
    struct Case { int scale; bool aspect; int w, h; };
    const Case cases[] = {{3, false, 960, 600}, {3, true, 960, 720}, {1, false, 320, 200},
                          {0, false, 320, 200}, {-2, true, 320, 240}, {5, false, 1600, 1000}};
    for (const Case& c : cases) {
        WindowSize s = windowSizeForScale(c.scale, c.aspect);
        EXPECT_EQ(s.width, c.w) << c.scale << ' ' << c.aspect;
        EXPECT_EQ(s.height, c.h) << c.scale << ' ' << c.aspect;
    }
}

TEST(WindowGeometry, AScaleTooLargeForTheDisplayIsReducedToTheLargestThatFits) {
    EXPECT_EQ(scaleThatFits(16, false, 1280, 800), 4);   // 1280 x 800 exactly
    EXPECT_EQ(scaleThatFits(16, true, 1280, 800), 3);    // 240 rows: 4 x 240 > 800
    EXPECT_EQ(scaleThatFits(3, false, 1920, 1080), 3);   // fits: kept
    EXPECT_EQ(scaleThatFits(5, false, 300, 180), 1);     // smaller than 1x: still 1
    EXPECT_EQ(scaleThatFits(7, false, 0, 0), 7);         // display size unknown
}

TEST(WindowGeometry, ViewIsTheLargestWholeMultipleCentredWithBars) {
    struct Case { int w, h; bool aspect; ViewRect view; int scale; };
    const Case cases[] = {
        {960, 600, false, {0, 0, 960, 600}, 3},        // the default window: no bars
        {1000, 700, false, {20, 50, 960, 600}, 3},     // bars on all sides
        {1920, 1080, false, {160, 40, 1600, 1000}, 5}, // full HD: rows limit the scale
        {1279, 2000, false, {159, 700, 960, 600}, 3},  // one column short of 4x, tall: bars all round
        {960, 720, true, {0, 0, 960, 720}, 3},         // 4:3 window, aspect corrected
        {960, 600, true, {160, 60, 640, 480}, 2},      // aspect in a 16:10 window drops a step
        {1920, 1080, true, {320, 60, 1280, 960}, 4},
        {320, 200, false, {0, 0, 320, 200}, 1},
        // smaller than one multiple: the same shape, as large as fits
        {319, 200, false, {0, 0, 319, 199}, 0},
        {100, 200, false, {0, 69, 100, 62}, 0},
        {640, 199, false, {161, 0, 318, 199}, 0},
        {320, 239, true, {1, 0, 318, 239}, 0},
        {0, 0, false, {0, 0, 1, 1}, 0},                // a window of no size never divides by zero
    };
    for (const Case& c : cases) {
        ViewRect v = fitView(c.w, c.h, c.aspect);
        EXPECT_EQ(v, c.view) << c.w << 'x' << c.h << (c.aspect ? " aspect" : "");
        EXPECT_EQ(viewScale(v), c.scale) << c.w << 'x' << c.h;
    }
}

TEST(WindowGeometry, WindowPixelsMapToScreenPixelsClampedToTheView) {
    struct Case { ViewRect view; int wx, wy; ScreenPoint screen; };
    const ViewRect plain{0, 0, 960, 600}, boxed{20, 50, 960, 600}, aspect{160, 60, 640, 480}, small{0, 69, 100, 62};
    const Case cases[] = {
        {plain, 0, 0, {0, 0}},        {plain, 2, 2, {0, 0}},          {plain, 3, 3, {1, 1}},
        {plain, 959, 599, {319, 199}}, {plain, 480, 300, {160, 100}},
        {plain, -5, -1, {0, 0}},       {plain, 2000, 900, {319, 199}}, // outside the window (held button)
        {boxed, 19, 49, {0, 0}},       {boxed, 20, 50, {0, 0}},        // left/top bar clamps to the edge
        {boxed, 979, 649, {319, 199}}, {boxed, 990, 690, {319, 199}},  // right/bottom bar
        {boxed, 23, 52, {1, 0}},
        {aspect, 160, 60, {0, 0}},     {aspect, 162, 62, {1, 0}},      // 2 columns, 2.4 rows per pixel
        {aspect, 163, 63, {1, 1}},     {aspect, 799, 539, {319, 199}},
        {aspect, 300, 72, {70, 5}},    {aspect, 300, 73, {70, 5}},     {aspect, 300, 75, {70, 6}},
        {small, 0, 69, {0, 0}},        {small, 99, 130, {316, 196}},   // shrunk: pixels are skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowToScreen(c.view, c.wx, c.wy), c.screen) << c.view << " at " << c.wx << ',' << c.wy;
}

TEST(WindowGeometry, DriverPositionHalvesBackToTheColumnUnderThePointer) {
    // pixelX rounds halves to even, so a careless 2x + 1 would move every odd
    // column one to the right; every window pixel of these views must come back
    const ViewRect views[] = {{0, 0, 960, 600}, {20, 50, 960, 600}, {160, 60, 640, 480}, {0, 0, 319, 199},
                              {7, 3, 1600, 1000}};
    for (const ViewRect& v : views) {
        for (int wx = v.x - 3; wx < v.x + v.width + 3; ++wx) {
            for (int wy : {v.y - 1, v.y, v.y + v.height / 2, v.y + v.height - 1, v.y + v.height + 4}) {
                ScreenPoint screen = windowToScreen(v, wx, wy);
                ScreenPoint driver = windowToDriver(v, wx, wy);
                ASSERT_EQ(pixelX(static_cast<std::int16_t>(driver.x)), screen.x) << v << " at " << wx << ',' << wy;
                ASSERT_EQ(driver.y, screen.y) << v << " at " << wx << ',' << wy;
                ASSERT_GE(driver.x, 0);
                ASSERT_LE(driver.x, 639);
            }
        }
    }
}

TEST(PresentConvert, SixBitComponentsWidenRounded) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {2, 8}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
    std::array<std::uint8_t, 256 * 3> palette{};
    for (std::size_t i = 0; i < std::size(cases); ++i) palette[i] = static_cast<std::uint8_t>(cases[i].first);
    auto wide = widenPalette(palette);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(wide[i], cases[i].second) << cases[i].first;
}

TEST(PresentConvert, XrgbPutsRedHighAndBlueLow) {
    std::array<std::uint8_t, 256 * 3> palette{};
    palette[7 * 3] = 63;      // red
    palette[7 * 3 + 1] = 1;   // green
    palette[7 * 3 + 2] = 32;  // blue
    palette[255 * 3 + 2] = 63;
    auto colours = xrgbColours(palette);
    EXPECT_EQ(colours[7], 0x00FF0482u);
    EXPECT_EQ(colours[255], 0x000000FFu);
    EXPECT_EQ(colours[0], 0u);
}

// Every pixel of a presented frame shows the screen pixel that windowToScreen
// names for it (so a click hits what is drawn under the pointer), the bars are
// the border colour, and the padding at the end of each row is left alone.
TEST(PresentConvert, FrameShowsWhatThePointerMappingNames) {
    std::vector<std::uint8_t> screen(ScreenBytes);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            screen[y * ScreenWidth + x] = static_cast<std::uint8_t>((x + 16 * y) & 0xFF);  // neighbours differ
    ColourTable colours{};
    for (int i = 0; i < 256; ++i) colours[i] = 0x100u + static_cast<std::uint32_t>(i);
    const std::uint32_t border = 0xB0B0B0B0u, padding = 0xDEADBEEFu;

    struct Case { int w, h; ViewRect view; };
    const Case cases[] = {
        {960, 600, fitView(960, 600, false)},
        {1000, 700, fitView(1000, 700, false)},
        {960, 720, fitView(960, 720, true)},
        {1920, 1080, fitView(1920, 1080, true)},
        {800, 500, fitView(800, 500, false)},
        {300, 190, fitView(300, 190, false)},  // shrunk below 1x
        {333, 250, {1, 2, 331, 247}},           // an odd size that no whole scale gives
        {600, 380, {-10, -5, 640, 400}},        // a view reaching past the target is clipped
    };
    for (const Case& c : cases) {
        const int pitchPixels = c.w + 3;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitchPixels) * c.h, padding);
        FrameTarget target{pixels.data(), c.w, c.h, static_cast<std::size_t>(pitchPixels) * 4};
        presentFrame(screen.data(), colours, border, c.view, target);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < pitchPixels; ++x) {
                const std::uint32_t got = pixels[static_cast<std::size_t>(y) * pitchPixels + x];
                std::uint32_t want = padding;
                if (x < c.w) {
                    const bool inside = x >= c.view.x && x < c.view.x + c.view.width && y >= c.view.y &&
                                        y < c.view.y + c.view.height;
                    if (inside) {
                        ScreenPoint p = windowToScreen(c.view, x, y);
                        want = colours[screen[p.y * ScreenWidth + p.x]];
                    } else {
                        want = border;
                    }
                }
                ASSERT_EQ(got, want) << c.w << 'x' << c.h << " view " << c.view << " at " << x << ',' << y;
            }
        }
    }
}

// Presenting only a changed area draws exactly the pixels that a whole frame
// draws there, and touches nothing outside the rectangle it reports.
TEST(PresentConvert, AnAreaIsDrawnExactlyAsInTheWholeFrame) {
    std::vector<std::uint8_t> screen(ScreenBytes);
    for (int i = 0; i < ScreenBytes; ++i) screen[i] = static_cast<std::uint8_t>((i * 13 + i / ScreenWidth) & 0xFF);
    ColourTable colours{};
    for (int i = 0; i < 256; ++i) colours[i] = 0x10000u + static_cast<std::uint32_t>(i) * 3;
    const std::uint32_t untouched = 0xDEADBEEFu;
    const ViewRect views[] = {fitView(960, 600, false), fitView(960, 720, true), fitView(1920, 1080, false),
                              fitView(640, 400, false), fitView(1000, 700, false), fitView(300, 190, false),
                              {1, 2, 331, 247}, {-10, -5, 640, 400}, {-11, 3, 1280, 800}};
    const ScreenRect areas[] = {{0, 0, 320, 200}, {120, 90, 140, 111}, {0, 0, 1, 1}, {319, 199, 320, 200},
                                {93, 192, 237, 198}, {60, 50, 220, 150}, {0, 0, 280, 200}, {7, 3, 8, 200}};
    for (const ViewRect& view : views) {
        const int w = std::max(view.x + view.width, 700), h = std::max(view.y + view.height, 400);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(w) * h);
        const FrameTarget wholeTarget{whole.data(), w, h, static_cast<std::size_t>(w) * 4};
        presentFrame(screen.data(), colours, 0, view, wholeTarget);
        for (const ScreenRect& a : areas) {
            std::vector<std::uint32_t> part(whole.size(), untouched);
            const FrameTarget target{part.data(), w, h, static_cast<std::size_t>(w) * 4};
            const TargetRect r = presentArea(screen.data(), colours, view, target, a.x1, a.y1, a.x2, a.y2);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * w + x;
                    const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    const ScreenPoint p = windowToScreen(view, x, y);
                    const bool shows = x >= view.x && x < view.x + view.width && y >= view.y &&
                                       y < view.y + view.height && p.x >= a.x1 && p.x < a.x2 && p.y >= a.y1 &&
                                       p.y < a.y2;
                    ASSERT_EQ(inside, shows) << "view " << view << " at " << x << ',' << y;
                    ASSERT_EQ(part[i], inside ? whole[i] : untouched) << "view " << view << " at " << x << ',' << y;
                }
        }
    }
}

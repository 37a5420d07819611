#include "tools/art/palette.h"

#include "tools/art/colours.h"

namespace art {

namespace {

Rgb6 rgb(int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 63 ? 63 : v); };
    return {clamp(r), clamp(g), clamp(b)};
}

// Level l of seven, in even steps from `low` (level 0) to `high` (level 6).
Rgb6 step(Rgb6 low, Rgb6 high, int l) {
    auto mix = [l](int a, int b) { return (a * (6 - l) + b * l + 3) / 6; };
    return rgb(mix(low.r, high.r), mix(low.g, high.g), mix(low.b, high.b));
}

struct TerrainRamp {
    Rgb6 low[colour::TerrainRoles];   // level 0, by role
    Rgb6 high[colour::TerrainRoles];  // level 6
};

// Heights climb from a deeper, cooler colour to a lighter, warmer one.
const TerrainRamp ramps[5] = {
    // 1 open ground: meadow green rising to dry tan
    {{{28, 40, 15}, {21, 31, 10}, {37, 49, 21}, {11, 17, 5}, {44, 50, 26}},
     {{55, 53, 33}, {44, 41, 23}, {62, 60, 43}, {27, 25, 13}, {63, 62, 50}}},
    // 2 woods: deep forest rising to sunlit pine
    {{{7, 17, 7}, {2, 9, 3}, {15, 30, 11}, {1, 5, 1}, {10, 23, 9}},
     {{22, 33, 12}, {13, 22, 6}, {38, 48, 20}, {8, 13, 3}, {29, 41, 16}}},
    // 3 rough: brown scree rising to bright ochre
    {{{33, 21, 9}, {21, 12, 4}, {43, 31, 16}, {13, 7, 2}, {26, 16, 7}},
     {{57, 43, 20}, {41, 29, 11}, {63, 55, 34}, {26, 18, 6}, {48, 35, 15}}},
    // 4 water: deep sea rising to pale mountain lake
    {{{4, 14, 34}, {1, 7, 24}, {17, 31, 50}, {0, 3, 13}, {9, 21, 43}},
     {{22, 40, 56}, {13, 28, 46}, {45, 57, 63}, {7, 15, 29}, {33, 49, 61}}},
    // 5 built-up: grey streets and brick roofs, paler on the heights
    {{{24, 23, 22}, {12, 11, 11}, {46, 22, 15}, {5, 5, 5}, {34, 12, 8}},
     {{49, 48, 45}, {29, 27, 25}, {63, 44, 33}, {15, 14, 13}, {57, 29, 20}}},
};

}  // namespace

Palette artPalette() {
    Palette p{};
    // Fixed roles.
    p[colour::Background] = rgb(0, 0, 0);
    p[colour::Selected] = rgb(63, 45, 8);
    p[colour::AccentDark] = rgb(42, 26, 2);
    p[colour::AccentLight] = rgb(63, 58, 32);
    p[colour::PipLight] = rgb(63, 63, 56);
    p[colour::GridLine] = rgb(5, 5, 6);
    p[colour::MarkedRow] = p[colour::Selected];
    p[colour::LitArrow] = p[colour::Selected];
    p[colour::Text] = rgb(61, 61, 63);

    // The grey ramp, slightly cool.
    for (int i = 0; i < 16; ++i) {
        int v = 3 + i * 58 / 15;
        p[colour::Ink + i] = rgb(v, v, v + 3);
    }
    // Dim on the unlit (black) faces, dark on the lit ones: the arrows read either way.
    p[colour::BrowserBorder] = p[colour::Ink + 7];
    p[colour::TerrainBorder] = p[colour::Ink];
    p[colour::TerrainFace] = p[colour::Face];

    // The title's night blue.
    for (int i = 0; i < colour::DuskSteps; ++i) p[colour::Dusk0 + i] = rgb(1 + i * 2, 3 + i * 2, 9 + i * 3);

    for (int t = 1; t <= 5; ++t)
        for (int l = 0; l <= 6; ++l)
            for (int role = 0; role < colour::TerrainRoles; ++role)
                p[colour::terrain(t, l, static_cast<colour::TerrainRole>(role))] =
                    step(ramps[t - 1].low[role], ramps[t - 1].high[role], l);
    return p;
}

std::string paletteFileText(const Palette& palette) {
    std::string text;
    for (const Rgb6& c : palette) {
        text += std::to_string(c.r + 256 * c.g + 65536 * c.b);
        text += '\n';
    }
    return text;
}

}  // namespace art

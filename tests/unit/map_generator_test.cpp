// Generated maps: golden files for two seeds at two sizes, and what every
// generated map holds over many seeds: valid codes, gentle heights, water in
// few low bodies, the shares asked for, woods in clumps, rough ground high,
// small towns near water or each other.
//
// After a deliberate change to the generator, write the golden files again
// and look at the difference before committing it:
//
//     KV_REGENERATE_GOLDEN=1 build/tests/kv_unit_tests --gtest_filter='*GoldenMap*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/hex_geometry.h"
#include "model/map_generator.h"
#include "model/map_model.h"
#include "storage/map_file.h"

namespace {

// Every property test runs this many seeds; TownsAsAskedWhileOpenGroundLasts runs a quarter of
// them, 50, for each town count.
constexpr int Seeds = 200;
// Terrain numbers are the tens digit of a cell code, as terrain() below reads it: code 34 is
// terrain 3, Rough, at level 4.
constexpr std::int16_t OpenGround = 1, Woods = 2, Rough = 3, Water = 4, BuiltUp = 5;

// The k-th seed of a run: spread over the whole 64-bit range.
std::uint64_t seedNumber(int k) { return 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k + 1) ^ 12345u; }

// The code is what generateMap takes; width and height are the dimensions the map it returns must
// have.
struct Size {
    std::int16_t code, width, height;
};
// Size codes 1 to 4 in order; the tests that call generateMap(4, ...) directly rely on code 4
// being the 32 x 34 map.
const Size AllSizes[] = {{1, 16, 17}, {2, 32, 17}, {3, 16, 34}, {4, 32, 34}};
// Lets googletest print a Size parameter as "16x17" in failure messages instead of raw bytes.
void PrintTo(const Size& size, std::ostream* os) { *os << size.width << "x" << size.height; }

// A map laid out as the hex view lays it, its neighbours taken from the
// tiles' corners (hexCorner): one pitch above or below, or one pitch across
// and half a pitch up or down. Nothing of the generator's own rule.
struct Layout {
    int width, height;
    // For each cell index, the indices of its neighbours; cells on the grid's edges have fewer,
    // because the search loops are clamped to the grid.
    std::vector<std::vector<int>> around;  // by cell index (row order)

    // Compares each cell's hexCorner with every cell in the clamped three-by-three block of
    // columns and rows around it, keeping those at one of the two neighbour offsets; the cell
    // itself, with dx and dy both 0, passes neither test.
    Layout(int w, int h) : width(w), height(h), around(static_cast<std::size_t>(w * h)) {
        for (int r = 1; r <= h; ++r)
            for (int c = 1; c <= w; ++c)
                for (int r2 = std::max(1, r - 1); r2 <= std::min(h, r + 1); ++r2)
                    for (int c2 = std::max(1, c - 1); c2 <= std::min(w, c + 1); ++c2) {
                        const PixelPoint a = hexCorner(c, r), b = hexCorner(c2, r2);
                        const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
                        // Straight above or below, or in the next column and offset by HexShift
                        // vertically.
                        if ((dx == 0 && dy == HexPitch) || (dx == HexPitch && dy == HexShift))
                            around[index(c, r)].push_back(static_cast<int>(index(c2, r2)));
                    }
    }
    // Row order, 1-based to 0-based: on a width of 16, column 3 of row 2 is index 16 + 2 = 18.
    std::size_t index(int c, int r) const { return static_cast<std::size_t>((r - 1) * width + (c - 1)); }

    // The connected groups of cells that pass `keep`, as a group number per
    // cell (-1 for the others); returns how many groups.
    template <typename Keep>
    int groups(const MapImage& map, Keep keep, std::vector<int>& groupOf) const {
        // Each kept cell not yet grouped starts a depth-first flood over `around`, so groups are
        // numbered 0 to count - 1 in the row order of their first cell.
        groupOf.assign(map.cells.size(), -1);
        int count = 0;
        for (std::size_t start = 0; start < map.cells.size(); ++start) {
            if (groupOf[start] >= 0 || !keep(map.cells[start])) continue;
            std::vector<std::size_t> stack{start};
            // Marking a cell when it is pushed, not when it is popped, keeps it from entering the
            // stack twice.
            groupOf[start] = count;
            while (!stack.empty()) {
                const std::size_t i = stack.back();
                stack.pop_back();
                for (int n : around[i])
                    if (groupOf[static_cast<std::size_t>(n)] < 0 && keep(map.cells[static_cast<std::size_t>(n)])) {
                        groupOf[static_cast<std::size_t>(n)] = count;
                        stack.push_back(static_cast<std::size_t>(n));
                    }
            }
            ++count;
        }
        return count;
    }

    // Steps from every cell to the nearest cell that passes `from`.
    template <typename From>
    std::vector<int> stepsFrom(const MapImage& map, From from) const {
        // A breadth-first search from all `from` cells at once; 1 << 20 marks a cell not yet
        // reached, and a cell with no path to any source keeps that value.
        std::vector<int> steps(map.cells.size(), 1 << 20);
        std::vector<std::size_t> queue;
        for (std::size_t i = 0; i < map.cells.size(); ++i)
            if (from(i)) steps[i] = 0, queue.push_back(i);
        // The vector grows while it is read and head walks it; since every source enters at 0 and
        // each step adds 1, a cell's first value is already its least, so the > test queues it
        // only once.
        for (std::size_t head = 0; head < queue.size(); ++head)
            for (int n : around[queue[head]])
                if (steps[static_cast<std::size_t>(n)] > steps[queue[head]] + 1) {
                    steps[static_cast<std::size_t>(n)] = steps[queue[head]] + 1;
                    queue.push_back(static_cast<std::size_t>(n));
                }
        return steps;
    }
};

// Builds the neighbour table once per size code and keeps it in a function-local static map for
// every later test; the reference returned stays valid because std::map does not move its nodes on
// later insertions.
const Layout& layoutOf(const Size& size) {
    static std::map<int, Layout> layouts;
    auto it = layouts.find(size.code);
    if (it == layouts.end()) it = layouts.emplace(size.code, Layout(size.width, size.height)).first;
    return it->second;
}

int terrain(CellCode code) { return code / 10; }
int level(CellCode code) { return code % 10; }

// Rounds to the nearest whole percent: 41 water cells of 272 give (4100 + 136) / 272 = 15.
int percentOf(const MapImage& map, int wanted) {
    const auto count = std::count_if(map.cells.begin(), map.cells.end(), [&](CellCode c) { return terrain(c) == wanted; });
    return static_cast<int>((count * 100 + static_cast<long>(map.cells.size()) / 2) / static_cast<long>(map.cells.size()));
}

// ---- golden maps ----

struct Golden {
    std::int16_t size;
    std::uint64_t seed;
    const char* file;
};

void PrintTo(const Golden& g, std::ostream* os) { *os << g.file; }

class GoldenMap : public ::testing::TestWithParam<Golden> {};

// Formats the generated map with formatMapFile and compares it byte for byte with the kept file;
// with KV_REGENERATE_GOLDEN set it writes the file instead and skips, so that run compares
// nothing.
TEST_P(GoldenMap, MatchesGoldenFile) {
    const Golden g = GetParam();
    const std::string path = std::string(KV_SOURCE_DIR) + "/tests/golden/" + g.file;
    const std::string made = formatMapFile(generateMap(g.size, g.seed));
    if (std::getenv("KV_REGENERATE_GOLDEN")) {
        // Binary and truncated, so the file holds exactly the formatted text with no leftover tail
        // and no newline translation.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << made;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    // Stops here if the file is absent, before its contents are read.
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_TRUE(kept.str() == made) << g.file << " differs from the generator's map for seed " << g.seed;
}

// Sizes 1 and 4, each with the same two seeds.
INSTANTIATE_TEST_SUITE_P(GeneratedMap, GoldenMap,
                         ::testing::Values(Golden{1, 7, "generated-16x17-seed7.dat"},
                                           Golden{1, 20240611, "generated-16x17-seed20240611.dat"},
                                           Golden{4, 7, "generated-32x34-seed7.dat"},
                                           Golden{4, 20240611, "generated-32x34-seed20240611.dat"}));

// ---- what every map holds ----

class EverySize : public ::testing::TestWithParam<Size> {};

// For every seed, the map reports the asked size and size code, holds width * height cells, and
// each code passes isCellCode; an ASSERT stops at the first failing seed.
TEST_P(EverySize, CodesValidAndSizeAsAsked) {
    const Size size = GetParam();
    for (int k = 0; k < Seeds; ++k) {
        const MapImage map = generateMap(size.code, seedNumber(k));
        ASSERT_EQ(map.width, size.width);
        ASSERT_EQ(map.height, size.height);
        ASSERT_EQ(map.sizeCode, size.code);
        ASSERT_EQ(map.cells.size(), static_cast<std::size_t>(size.width * size.height));
        for (CellCode c : map.cells) ASSERT_TRUE(isCellCode(c)) << c << " in seed " << seedNumber(k);
    }
}

// Each neighbour pair is counted from both ends; at least 90% must differ by at most one level, so
// 900 counted pairs need 810 gentle ones.
TEST_P(EverySize, HeightsChangeGently) {
    const Size size = GetParam();
    const Layout& layout = layoutOf(size);
    int levelsUsed = 0;
    for (int k = 0; k < Seeds; ++k) {
        const MapImage map = generateMap(size.code, seedNumber(k));
        int pairs = 0, gentle = 0;
        std::set<int> levels;
        for (std::size_t i = 0; i < map.cells.size(); ++i) {
            levels.insert(level(map.cells[i]));
            for (int n : layout.around[i]) {
                ++pairs;
                gentle += std::abs(level(map.cells[i]) - level(map.cells[static_cast<std::size_t>(n)])) <= 1;
            }
        }
        EXPECT_GE(gentle * 10, pairs * 9) << "seed " << seedNumber(k);
        // Distinct levels per map, summed so that their average over all seeds must reach three.
        levelsUsed += static_cast<int>(levels.size());
    }
    // Gentle, but not flat: on the whole, three levels or more to a map.
    EXPECT_GE(levelsUsed, 3 * Seeds);
}

TEST_P(EverySize, WaterLiesLowInFewBodies) {
    const Size size = GetParam();
    const Layout& layout = layoutOf(size);
    for (int k = 0; k < Seeds; ++k) {
        // A fixed 15% water share so that every map has water to check.
        const MapImage map = generateMap(size.code, seedNumber(k), GeneratorKnobs{.waterPercent = 15});
        long waterLevels = 0, landLevels = 0, water = 0, land = 0;
        for (std::size_t i = 0; i < map.cells.size(); ++i) {
            const bool wet = terrain(map.cells[i]) == Water;
            (wet ? waterLevels : landLevels) += level(map.cells[i]);
            ++(wet ? water : land);
            // No water above a bank: it lies in the low ground around it.
            if (!wet) continue;
            // A water cell may not stand above any land neighbour.
            for (int n : layout.around[i]) {
                if (terrain(map.cells[static_cast<std::size_t>(n)]) == Water) continue;
                ASSERT_LE(level(map.cells[i]), level(map.cells[static_cast<std::size_t>(n)])) << "seed " << seedNumber(k);
            }
        }
        ASSERT_GT(water, 0);
        // Compares the mean water and land levels without dividing: 40 water cells summing 80
        // (mean 2) against 232 land cells summing 696 (mean 3) give 80 * 232 = 18560 < 696 * 40 =
        // 27840.
        EXPECT_LT(waterLevels * land, landLevels * water) << "seed " << seedNumber(k);
        std::vector<int> groupOf;
        const int bodies = layout.groups(map, [](CellCode c) { return terrain(c) == Water; }, groupOf);
        // At most six water bodies, and together they average at least six cells each.
        EXPECT_LE(bodies, 6) << "seed " << seedNumber(k);
        EXPECT_GE(water, 6L * bodies) << "seed " << seedNumber(k);
    }
}

TEST_P(EverySize, WoodsInClumpsRoughOnTheHeightsTownsSmall) {
    const Size size = GetParam();
    const Layout& layout = layoutOf(size);
    // Upper bound on towns: 4 on size 4, 1 on size 1, 2 on sizes 2 and 3.
    const int townsBySize = size.code == 4 ? 4 : size.code == 1 ? 1 : 2;
    // Woods and rough totals run over every seed and are checked once at the end, while towns are
    // checked per seed.
    long woods = 0, woodsInClumps = 0, roughLevels = 0, rough = 0, otherLevels = 0, other = 0;
    for (int k = 0; k < Seeds; ++k) {
        const MapImage map = generateMap(size.code, seedNumber(k));
        for (std::size_t i = 0; i < map.cells.size(); ++i) {
            const int t = terrain(map.cells[i]);
            if (t == Woods) {
                ++woods;
                // A woods cell counts as clumped when any of its neighbours is woods too.
                woodsInClumps += std::any_of(layout.around[i].begin(), layout.around[i].end(),
                                             [&](int n) { return terrain(map.cells[static_cast<std::size_t>(n)]) == Woods; });
            }
            if (t == Rough) roughLevels += level(map.cells[i]), ++rough;
            // Open ground and woods together form the baseline that rough ground must stand above
            // on average.
            if (t == OpenGround || t == Woods) otherLevels += level(map.cells[i]), ++other;
        }
        std::vector<int> townOf;
        const int towns = layout.groups(map, [](CellCode c) { return terrain(c) == BuiltUp; }, townOf);
        EXPECT_GE(towns, 1) << "seed " << seedNumber(k);
        EXPECT_LE(towns, townsBySize) << "seed " << seedNumber(k);
        // Cells per town from the group numbers; no town may exceed eight cells.
        std::vector<int> townSize(static_cast<std::size_t>(towns), 0);
        for (int t : townOf)
            if (t >= 0) ++townSize[static_cast<std::size_t>(t)];
        for (int s : townSize) EXPECT_LE(s, 8) << "seed " << seedNumber(k);
        // Each town near water or near another town.
        const auto fromWater = layout.stepsFrom(map, [&](std::size_t i) { return terrain(map.cells[i]) == Water; });
        for (int t = 0; t < towns; ++t) {
            // With a single town there are no sources, every cell stays at 1 << 20, and only the
            // water distance can pass.
            const auto fromOthers = layout.stepsFrom(map, [&](std::size_t i) { return townOf[i] >= 0 && townOf[i] != t; });
            bool near = false;
            for (std::size_t i = 0; i < map.cells.size(); ++i)
                if (townOf[i] == t) near = near || fromWater[i] <= 3 || fromOthers[i] <= 10;
            EXPECT_TRUE(near) << "town " << t << " of seed " << seedNumber(k);
        }
    }
    // At least 90% of all woods cells, over every seed, have a woods neighbour.
    EXPECT_GE(woodsInClumps * 10, woods * 9);
    // The mean rough level exceeds the mean open-ground-and-woods level, cross-multiplied as in
    // the water test.
    EXPECT_GT(roughLevels * other, otherLevels * rough);
}

// Names the instantiated tests by dimensions, as in EverySize/16x17.
std::string sizeName(const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
}

INSTANTIATE_TEST_SUITE_P(GeneratedMap, EverySize, ::testing::ValuesIn(AllSizes), sizeName);

// On the default knobs, every size 4 map holds all five terrains, and open ground's count equals
// the largest; a tie with open ground still passes.
TEST(GeneratedMap, DefaultsGiveEveryTerrainOpenGroundTheMost) {
    for (int k = 0; k < Seeds; ++k) {
        const MapImage map = generateMap(4, seedNumber(k));
        int count[6] = {};
        for (CellCode c : map.cells) ++count[terrain(c)];
        for (int t = OpenGround; t <= BuiltUp; ++t) EXPECT_GT(count[t], 0) << "terrain " << t << ", seed " << seedNumber(k);
        EXPECT_EQ(*std::max_element(count + 1, count + 6), count[OpenGround]) << "seed " << seedNumber(k);
    }
}

struct Shares {
    std::int16_t water, woods, rough;
};

// Gives test names such as water10woods20rough10.
std::string sharesName(const ::testing::TestParamInfo<Shares>& shares) {
    return "water" + std::to_string(shares.param.water) + "woods" + std::to_string(shares.param.woods) + "rough" +
           std::to_string(shares.param.rough);
}

void PrintTo(const Shares& s, std::ostream* os) {
    *os << "water " << s.water << ", woods " << s.woods << ", rough " << s.rough;
}

class SharesAsked : public ::testing::TestWithParam<Shares> {};

// Each requested share must be met within 5 percentage points, for every size and 200 seeds: 800
// maps per case, including the all-water case.
TEST_P(SharesAsked, AreMetWithinFivePoints) {
    const Shares s = GetParam();
    const GeneratorKnobs knobs{.waterPercent = s.water, .woodsPercent = s.woods, .roughPercent = s.rough};
    for (const Size& size : AllSizes)
        for (int k = 0; k < Seeds; ++k) {
            const MapImage map = generateMap(size.code, seedNumber(k), knobs);
            EXPECT_NEAR(percentOf(map, Water), s.water, 5) << size.code << ", seed " << seedNumber(k);
            EXPECT_NEAR(percentOf(map, Woods), s.woods, 5) << size.code << ", seed " << seedNumber(k);
            EXPECT_NEAR(percentOf(map, Rough), s.rough, 5) << size.code << ", seed " << seedNumber(k);
        }
}

INSTANTIATE_TEST_SUITE_P(GeneratedMap, SharesAsked,
                         ::testing::Values(Shares{0, 0, 0}, Shares{10, 20, 10}, Shares{30, 15, 15}, Shares{50, 10, 10},
                                           Shares{0, 50, 50}, Shares{100, 0, 0}),
                         sharesName);

// With the town count set, the number of built-up groups on size 4 must match it exactly, from 0
// up to 6.
TEST(GeneratedMap, TownsAsAskedWhileOpenGroundLasts) {
    const Layout& layout = layoutOf(AllSizes[3]);
    for (int towns : {0, 1, 3, 6}) {
        for (int k = 0; k < Seeds / 4; ++k) {
            const MapImage map = generateMap(4, seedNumber(k), GeneratorKnobs{.towns = static_cast<std::int16_t>(towns)});
            std::vector<int> townOf;
            EXPECT_EQ(layout.groups(map, [](CellCode c) { return terrain(c) == BuiltUp; }, townOf), towns)
                << "seed " << seedNumber(k);
        }
    }
    // No open ground: no towns, and nothing else given up for them.
    const MapImage full = generateMap(4, 99, GeneratorKnobs{.waterPercent = 40, .woodsPercent = 30, .roughPercent = 30});
    // Water, woods and rough add up to exactly 100, leaving no open ground, so no built-up cells
    // appear even though towns are left at their default.
    EXPECT_EQ(percentOf(full, BuiltUp), 0);
    EXPECT_EQ(percentOf(full, OpenGround), 0);
}

// Two calls with one seed must agree, and the set of cell vectors catches any seed that repeats an
// earlier map.
TEST(GeneratedMap, SameSeedSameMapOtherSeedsOtherMaps) {
    const GeneratorKnobs knobs{.waterPercent = 20, .towns = 2};
    std::set<std::vector<CellCode>> seen;
    for (int k = 0; k < Seeds; ++k) {
        const MapImage a = generateMap(3, seedNumber(k), knobs), b = generateMap(3, seedNumber(k), knobs);
        EXPECT_EQ(a.cells, b.cells) << "seed " << seedNumber(k);
        EXPECT_TRUE(seen.insert(a.cells).second) << "seed " << seedNumber(k) << " repeats an earlier map";
    }
    // Knobs change the map too.
    EXPECT_NE(generateMap(4, 5).cells, generateMap(4, 5, GeneratorKnobs{.woodsPercent = 30}).cells);
}

// Size codes outside 1 to 4 return a map with no cells.
TEST(GeneratedMap, UnknownSizeGivesNothing) {
    const std::int16_t unknown[] = {0, 5, -1};
    for (std::int16_t code : unknown) EXPECT_TRUE(generateMap(code, 1).cells.empty()) << code;
}

// generatorKnobsFault returns an empty string for knobs in range and otherwise a message holding
// the listed word; shares summing to exactly 100 fit, while 101 is named "more than 100".
TEST(GeneratedMap, KnobsOutsideTheirRangesAreNamed) {
    struct Case {
        GeneratorKnobs knobs;
        const char* fault;  // a word of the reason, or empty for knobs that fit
    } cases[] = {
        {{}, ""},
        {{.waterPercent = 100, .woodsPercent = 0, .roughPercent = 0, .towns = 0}, ""},
        {{.waterPercent = 40, .woodsPercent = 30, .roughPercent = 30}, ""},
        {{.waterPercent = -1}, "water"},
        {{.waterPercent = 101, .woodsPercent = 0, .roughPercent = 0}, "water"},
        {{.woodsPercent = 101}, "woods"},
        {{.roughPercent = -5}, "rough"},
        {{.waterPercent = 50, .woodsPercent = 30, .roughPercent = 21}, "more than 100"},
        {{.towns = -2}, "towns"},
    };
    for (const auto& c : cases) {
        const std::string fault = generatorKnobsFault(c.knobs);
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
    // generateMap brings such knobs inside their ranges rather than failing.
    const MapImage map = generateMap(1, 3, GeneratorKnobs{.waterPercent = 120, .woodsPercent = 40, .roughPercent = -3});
    // Water of 120 with negative rough yields a map that is all water.
    EXPECT_EQ(percentOf(map, Water), 100);
}

}  // namespace

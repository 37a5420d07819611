#include "model/map_generator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <queue>
#include <tuple>
#include <utility>
#include <vector>

#include "model/hex_geometry.h"

// Everything here is integer arithmetic on fixed-width types, and every sort
// and queue orders by keys that never tie (the hex's index comes last), so
// no library's choice of algorithm can change a hex.

namespace {

// The neighbour rule of Grid::neighbours: even columns (counted from 1) sit
// half a hex lower than odd ones.
static_assert(hexCorner(2, 1).y - hexCorner(1, 1).y == HexShift && 2 * HexShift == HexPitch,
              "the generator's neighbours assume even columns half a hex lower");

std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// splitmix64: a stream of 64-bit numbers from the seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        return mix64(state_);
    }
    // 0..n-1 for n > 0.
    std::int32_t below(std::int32_t n) {
        return static_cast<std::int32_t>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
    }
    // A key for a noise field of its own.
    std::uint64_t key() { return next(); }

private:
    std::uint64_t state_;
};

// A hex index or count as a place in a vector.
std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// The hexes of the map by index (row * width + column, both from 0).
struct Grid {
    static constexpr std::int32_t MaxRadius = 4;

    Grid(std::int32_t w, std::int32_t h) : width(w), height(h), count(w * h) {
        findNeighbours();
        measureDiscs();
    }

    std::int32_t width, height, count;
    std::vector<std::array<std::int32_t, 6>> around_;
    std::vector<std::int32_t> aroundCount_;
    // The steps (columns, rows) to the hexes within each radius, from a hex
    // of an even and of an odd column counted from 0.
    std::array<std::array<std::vector<std::pair<std::int32_t, std::int32_t>>, 2>, MaxRadius> discs_;

    std::int32_t columnOf(std::int32_t i) const { return i % width; }
    std::int32_t rowOf(std::int32_t i) const { return i / width; }

    // The up to six hexes around hex i; returns how many.
    std::int32_t neighbours(std::int32_t i, std::array<std::int32_t, 6>& out) const {
        out = around_[at(i)];
        return aroundCount_[at(i)];
    }

    // A column counted from 0 that is odd is an even one of the map, half a
    // hex lower: its neighbours in the columns either side are in its own
    // row and the next; an even one's in the row before and its own.
    void findNeighbours() {
        around_.resize(at(count));
        aroundCount_.assign(at(count), 0);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t x = columnOf(i), y = rowOf(i);
            std::int32_t& n = aroundCount_[at(i)];
            auto add = [&](std::int32_t cx, std::int32_t cy) {
                if (cx >= 0 && cx < width && cy >= 0 && cy < height) around_[at(i)][at(n++)] = cy * width + cx;
            };
            add(x, y - 1);
            add(x, y + 1);
            const std::int32_t upper = x % 2 == 0 ? y - 1 : y;
            add(x - 1, upper);
            add(x - 1, upper + 1);
            add(x + 1, upper);
            add(x + 1, upper + 1);
        }
    }

    // Steps from hex a to hex b (axial coordinates of the shifted columns).
    std::int32_t distance(std::int32_t a, std::int32_t b) const {
        auto axialRow = [&](std::int32_t i) { return rowOf(i) - (columnOf(i) - (columnOf(i) & 1)) / 2; };
        const std::int32_t dq = columnOf(b) - columnOf(a), dr = axialRow(b) - axialRow(a);
        return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
    }

    // Calls visit(j) for every hex j at most `radius` steps from hex i, i
    // too; radius at most 3, so that the smallest map holds the disc whole.
    template <typename Visit>
    void forEachWithin(std::int32_t i, std::int32_t radius, Visit visit) const {
        const std::int32_t x = columnOf(i), y = rowOf(i);
        for (const auto& [dx, dy] : discs_[at(radius)][at(x & 1)])
            if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height) visit(i + dy * width + dx);
    }

    void measureDiscs() {
        for (std::int32_t radius = 0; radius < MaxRadius; ++radius)
            for (std::int32_t parity = 0; parity < 2; ++parity) {
                const std::int32_t centre = (MaxRadius + 1) * width + MaxRadius + parity;  // MaxRadius even
                for (std::int32_t dx = -radius; dx <= radius; ++dx)
                    for (std::int32_t dy = -radius - 1; dy <= radius + 1; ++dy)
                        if (distance(centre, centre + dy * width + dx) <= radius)
                            discs_[at(radius)][at(parity)].push_back({dx, dy});
            }
    }

    std::int32_t edgeDistance(std::int32_t i) const {
        const std::int32_t x = columnOf(i), y = rowOf(i);
        return std::min({x, y, width - 1 - x, height - 1 - y});
    }

    // Steps from each hex to the nearest of the marked ones (count + 1 when none is marked).
    std::vector<std::int32_t> distancesFrom(const std::vector<std::uint8_t>& marked) const {
        std::vector<std::int32_t> dist(static_cast<std::size_t>(count), count + 1);
        std::vector<std::int32_t> queue;
        for (std::int32_t i = 0; i < count; ++i)
            if (marked[static_cast<std::size_t>(i)]) {
                dist[static_cast<std::size_t>(i)] = 0;
                queue.push_back(i);
            }
        std::array<std::int32_t, 6> around{};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::int32_t i = queue[head];
            const std::int32_t n = neighbours(i, around);
            for (std::int32_t k = 0; k < n; ++k) {
                auto& d = dist[static_cast<std::size_t>(around[static_cast<std::size_t>(k)])];
                if (d > dist[static_cast<std::size_t>(i)] + 1) {
                    d = dist[static_cast<std::size_t>(i)] + 1;
                    queue.push_back(around[static_cast<std::size_t>(k)]);
                }
            }
        }
        return dist;
    }
};

// ---- smooth noise over the hex grid ----

// A hex's centre in half hexes: columns two apart, rows two apart, the
// shifted columns one lower.
struct NoisePoint {
    std::int32_t x, y;
};

constexpr std::int64_t One = 65536;

// 3t^2 - 2t^3 in sixteenths of sixteen bits: t and the result 0..65536.
std::int64_t fade(std::int64_t t) { return (t * t >> 16) * (3 * One - 2 * t) >> 16; }

// The value noise of one lattice point: 0..65535.
std::int64_t latticeValue(std::uint64_t key, std::int32_t cx, std::int32_t cy) {
    const std::uint64_t place = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 |
                                static_cast<std::uint32_t>(cy);
    return static_cast<std::int64_t>(mix64(key ^ mix64(place)) & 0xFFFF);
}

// Where a coordinate falls between lattice lines `cell` apart: the line
// before it and the eased weight of the one after.
struct LatticeStep {
    std::int32_t line;
    std::int64_t weight;
};
LatticeStep latticeStep(std::int32_t coordinate, std::int32_t cell) {
    return {coordinate / cell, fade(static_cast<std::int64_t>(coordinate % cell) * One / cell)};
}

// Value noise over the whole grid, each hex at its centre (offset by
// `offset`, so that every field has lattice lines of its own): octaves with
// lattice points `cell` half hexes apart, each next one half the cell and
// half the weight; 0 .. 65535 x (2^octaves - 1) a hex.
std::vector<std::int64_t> noiseField(const Grid& grid, std::uint64_t key, NoisePoint offset, std::int32_t cell,
                                     std::int32_t octaves) {
    std::vector<std::int64_t> sum(at(grid.count), 0);
    for (std::int32_t o = 0; o < octaves && cell >= 2; ++o, cell /= 2) {
        const std::uint64_t octaveKey = key + static_cast<std::uint64_t>(o) * 0x632BE59BD9B4E019ULL;
        // The lattice points the map reaches, each worked out once.
        const std::int32_t firstX = offset.x / cell, firstY = offset.y / cell;
        const std::int32_t across = (offset.x + 2 * grid.width) / cell - firstX + 2;
        const std::int32_t down = (offset.y + 2 * grid.height + 1) / cell - firstY + 2;
        std::vector<std::int64_t> lattice(at(across * down));
        for (std::int32_t ly = 0; ly < down; ++ly)
            for (std::int32_t lx = 0; lx < across; ++lx)
                lattice[at(ly * across + lx)] = latticeValue(octaveKey, firstX + lx, firstY + ly);
        // Each column's step across, each row's down (the shifted columns' a half hex lower).
        std::vector<LatticeStep> acrossSteps, downSteps;
        for (std::int32_t x = 0; x < grid.width; ++x) acrossSteps.push_back(latticeStep(offset.x + 2 * x, cell));
        for (std::int32_t y = 0; y < 2 * grid.height; ++y) downSteps.push_back(latticeStep(offset.y + y, cell));
        for (std::int32_t i = 0; i < grid.count; ++i) {
            const std::int32_t x = grid.columnOf(i), y = grid.rowOf(i);
            const LatticeStep sx = acrossSteps[at(x)], sy = downSteps[at(2 * y + (x & 1))];
            const std::int64_t* row = &lattice[at((sy.line - firstY) * across + sx.line - firstX)];
            const std::int64_t v00 = row[0], v10 = row[1], v01 = row[across], v11 = row[across + 1];
            const std::int64_t top = v00 + (v10 - v00) * sx.weight / One;
            const std::int64_t bottom = v01 + (v11 - v01) * sx.weight / One;
            sum[at(i)] += (top + (bottom - top) * sy.weight / One) << (octaves - 1 - o);
        }
    }
    return sum;
}

// ---- the map being made ----

constexpr std::int16_t OpenGround = 1, Woods = 2, Rough = 3, Water = 4, BuiltUp = 5;
constexpr std::int16_t TopLevel = LevelCount - 1;

enum class WaterKind : std::uint8_t { None, Lake, River };

using HeightKey = std::pair<std::int64_t, std::int32_t>;  // a height, then the hex: never ties
using MinQueue = std::priority_queue<HeightKey, std::vector<HeightKey>, std::greater<HeightKey>>;

struct Lake {
    MinQueue shore;  // hexes next to the lake, lowest first
    std::int32_t size = 0;
};

class Generator {
public:
    Generator(std::int16_t width, std::int16_t height, std::uint64_t seed, const GeneratorKnobs& knobs)
        : grid_(width, height), random_(mix64(seed ^ 0x4B454C56414E45ULL)), knobs_(knobs) {
        const auto n = static_cast<std::size_t>(grid_.count);
        height_.resize(n);
        flowHeight_.resize(n);
        level_.resize(n);
        terrain_.assign(n, OpenGround);
        water_.assign(n, WaterKind::None);
        lakeOf_.assign(n, -1);
        down_.assign(n, -1);
    }

    std::vector<CellCode> make() {
        shapeHeights();
        placeLakesAndRivers();
        settleLevels();
        placeRough();
        placeWoods();
        placeTowns();
        std::vector<CellCode> cells(static_cast<std::size_t>(grid_.count));
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = static_cast<CellCode>(terrain_[i] * 10 + level_[i]);
        return cells;
    }

private:
    bool isWater(std::int32_t i) const { return water_[at(i)] != WaterKind::None; }
    std::int32_t share(std::int16_t percent) const { return (percent * grid_.count + 50) / 100; }

    NoisePoint randomOffset() { return {random_.below(4096), random_.below(4096)}; }

    // Hexes in order of a key, lowest first.
    std::vector<std::int32_t> orderedBy(const std::vector<std::int64_t>& key) const {
        std::vector<std::pair<std::int64_t, std::int32_t>> keyed(at(grid_.count));
        for (std::int32_t i = 0; i < grid_.count; ++i) keyed[at(i)] = {key[at(i)], i};
        std::sort(keyed.begin(), keyed.end());
        std::vector<std::int32_t> order(at(grid_.count));
        for (std::int32_t r = 0; r < grid_.count; ++r) order[at(r)] = keyed[at(r)].second;
        return order;
    }

    // Heights: three octaves of noise on a tilt, so one side of the map
    // tends to be the high one. Levels from the heights' ranks, with more
    // low ground than high, by a relief chosen for the map: gentle, rolling
    // or hilly.
    void shapeHeights() {
        const std::uint64_t key = random_.key(), flowKey = random_.key();
        const NoisePoint offset = randomOffset(), flowOffset = randomOffset();
        const std::int64_t tiltX = random_.below(5) - 2, tiltY = random_.below(5) - 2;
        const auto heights = noiseField(grid_, key, offset, 16, 3), wander = noiseField(grid_, flowKey, flowOffset, 4, 2);
        for (std::int32_t i = 0; i < grid_.count; ++i) {
            const std::int64_t tilt = (tiltX * (2 * grid_.columnOf(i)) + tiltY * (2 * grid_.rowOf(i))) * 900;
            height_[at(i)] = heights[at(i)] + tilt;
            // Rivers and lake shores follow the heights with a little wander.
            flowHeight_[at(i)] = height_[at(i)] + wander[at(i)];
        }
        static constexpr std::array<std::array<std::int32_t, LevelCount - 1>, 3> Reliefs{{
            {450, 750, 920, 985, 1001, 1001},  // gentle: levels 0..4
            {300, 560, 760, 890, 960, 990},    // rolling
            {220, 420, 600, 750, 870, 950},    // hilly
        }};
        const auto& bounds = Reliefs[at(random_.below(3))];
        const auto order = orderedBy(height_);
        rank_.resize(at(grid_.count));
        for (std::int32_t r = 0; r < grid_.count; ++r) {
            const std::int32_t i = order[at(r)];
            rank_[at(i)] = r;
            const std::int64_t permille = static_cast<std::int64_t>(r) * 1000 / grid_.count;
            std::int16_t level = 0;
            while (level < TopLevel && permille >= bounds[at(level)]) ++level;
            level_[at(i)] = level;
        }
    }

    // ---- water ----

    void placeLakesAndRivers() {
        const std::int32_t budget = share(knobs_.waterPercent);
        if (budget == 0) return;
        const std::int32_t minRiver = grid_.width >= 32 || grid_.height >= 34 ? 6 : 4;
        std::int32_t riverBudget = budget >= 2 * minRiver ? budget * (30 + random_.below(25)) / 100 : 0;
        const std::int32_t lakeBudget = budget - riverBudget;
        const std::int32_t lakeCount = lakeBudget == 0 ? 0 : 1 + (lakeBudget >= 30) + (lakeBudget >= 90);
        startLakes(lakeCount);
        // The first lake the largest; each a share by weight.
        std::vector<std::int32_t> weights;
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(lakes_.size()); ++k)
            weights.push_back(k == 0 ? 6 + random_.below(4) : 2 + random_.below(4));
        std::int32_t weightSum = 0;
        for (auto w : weights) weightSum += w;
        std::int32_t given = 0;
        for (std::size_t k = 0; k < lakes_.size(); ++k) {
            const std::int32_t target = k + 1 == lakes_.size() ? lakeBudget - given : lakeBudget * weights[k] / weightSum;
            given += target;
            growLake(static_cast<std::int32_t>(k), target);
        }
        findDrainage();
        const std::int32_t maxRivers = grid_.count > 16 * 34 ? 3 : 2;
        for (std::int32_t r = 0; r < maxRivers && riverBudget >= minRiver; ++r) {
            const std::int32_t used = runRiver(minRiver, riverBudget);
            if (used == 0) break;
            riverBudget -= used;
        }
        // What the rivers did not take widens the lakes, the largest first.
        std::int32_t placed = 0;
        for (std::int32_t i = 0; i < grid_.count; ++i) placed += isWater(i);
        while (placed < budget) {
            std::int32_t grown = 0;
            for (std::size_t k = 0; k < lakes_.size() && grown == 0; ++k)
                grown = growLake(static_cast<std::int32_t>(k), lakes_[k].size + budget - placed);
            if (grown == 0 && !startLakes(static_cast<std::int32_t>(lakes_.size()) + 1, true)) break;
            placed += grown;
        }
    }

    // Begins lakes at the lowest hexes, far apart and off the map's edge,
    // until there are `total`; `anywhere` drops both. False when no hex is left for one.
    bool startLakes(std::int32_t total, bool anywhere = false) {
        const std::int32_t spacing = anywhere ? 1 : std::max<std::int32_t>(4, std::max(grid_.width, grid_.height) / 3);
        if (lowFirst_.empty()) lowFirst_ = orderedBy(flowHeight_);
        for (std::int32_t r = 0; r < grid_.count && static_cast<std::int32_t>(lakes_.size()) < total; ++r) {
            const std::int32_t i = lowFirst_[at(r)];
            if (isWater(i) || (!anywhere && grid_.edgeDistance(i) < 2)) continue;
            bool apart = true;
            for (auto s : lakeSeeds_) apart = apart && grid_.distance(i, s) >= spacing;
            if (!apart) continue;
            lakeSeeds_.push_back(i);
            lakes_.emplace_back();
            lakes_.back().shore.push({flowHeight_[at(i)], i});
        }
        return static_cast<std::int32_t>(lakes_.size()) >= total;
    }

    // Fills lake k from its lowest shore up, as rising water would, until it
    // holds `target` hexes or meets nothing more to fill. Returns the hexes added.
    std::int32_t growLake(std::int32_t k, std::int32_t target) {
        Lake& lake = lakes_[at(k)];
        std::int32_t added = 0;
        std::array<std::int32_t, 6> around{};
        while (lake.size < target && !lake.shore.empty()) {
            const std::int32_t i = lake.shore.top().second;
            lake.shore.pop();
            if (isWater(i)) continue;
            water_[at(i)] = WaterKind::Lake;
            lakeOf_[at(i)] = k;
            ++lake.size;
            ++added;
            const std::int32_t n = grid_.neighbours(i, around);
            for (std::int32_t j = 0; j < n; ++j) {
                const std::int32_t m = around[at(j)];
                if (!isWater(m)) lake.shore.push({flowHeight_[at(m)], m});
            }
        }
        return added;
    }

    // Where water runs from each hex: the way out of the map or into a lake
    // that climbs least, found by flooding inward from the map's edge and
    // the lakes, lowest first. down_ is the next hex, -1 at an edge or lake.
    void findDrainage() {
        using FloodKey = std::tuple<std::int64_t, std::uint32_t, std::int32_t>;
        std::priority_queue<FloodKey, std::vector<FloodKey>, std::greater<FloodKey>> flood;
        std::vector<std::uint8_t> reached(at(grid_.count), 0);
        const std::uint64_t tieKey = random_.key();
        auto tie = [&](std::int32_t i) {
            return static_cast<std::uint32_t>(mix64(tieKey ^ static_cast<std::uint64_t>(i)) >> 32);
        };
        for (std::int32_t i = 0; i < grid_.count; ++i)
            if (isWater(i) || grid_.edgeDistance(i) == 0) {
                reached[at(i)] = 1;
                flood.push({flowHeight_[at(i)], tie(i), i});
            }
        std::array<std::int32_t, 6> around{};
        while (!flood.empty()) {
            const auto [filled, unused, i] = flood.top();
            flood.pop();
            const std::int32_t n = grid_.neighbours(i, around);
            for (std::int32_t j = 0; j < n; ++j) {
                const std::int32_t m = around[at(j)];
                if (reached[at(m)]) continue;
                reached[at(m)] = 1;
                down_[at(m)] = i;
                flood.push({std::max(filled, flowHeight_[at(m)]), tie(m), m});
            }
        }
    }

    // The hexes a river from hex s takes: downhill until it meets water
    // (not taken) or leaves the map (the edge hex taken).
    std::vector<std::int32_t> riverFrom(std::int32_t s) const {
        std::vector<std::int32_t> path;
        for (std::int32_t i = s; i >= 0 && !isWater(i); i = down_[at(i)]) path.push_back(i);
        return path;
    }

    // The length of riverFrom(i) for every hex i, each path walked once.
    std::vector<std::int32_t> riverLengths() const {
        std::vector<std::int32_t> length(at(grid_.count), -1), trail;
        for (std::int32_t i = 0; i < grid_.count; ++i) {
            trail.clear();
            std::int32_t j = i;
            for (; j >= 0 && !isWater(j) && length[at(j)] < 0; j = down_[at(j)]) trail.push_back(j);
            std::int32_t below = j < 0 || isWater(j) ? 0 : length[at(j)];
            for (auto k = trail.rbegin(); k != trail.rend(); ++k) length[at(*k)] = ++below;
            if (isWater(i)) length[at(i)] = 0;
        }
        return length;
    }

    // Lays one river of minLength..budget hexes from a spring on the upper
    // half of the ground, away from other water, the longer the likelier.
    // Returns its length, 0 when none fits.
    std::int32_t runRiver(std::int32_t minLength, std::int32_t budget) {
        std::vector<std::uint8_t> wet(at(grid_.count));
        for (std::int32_t i = 0; i < grid_.count; ++i) wet[at(i)] = isWater(i);
        const auto fromWater = grid_.distancesFrom(wet);
        const std::int32_t margin = std::min(grid_.width, grid_.height) >= 30 ? 3 : 2;
        const auto lengths = riverLengths();
        std::int32_t best = -1, bestScore = -1;
        for (std::int32_t i = 0; i < grid_.count; ++i) {
            if (isWater(i) || grid_.edgeDistance(i) < margin || fromWater[at(i)] < 4) continue;
            if (rank_[at(i)] * 2 < grid_.count) continue;
            const std::int32_t length = lengths[at(i)];
            if (length < minLength || length > budget) continue;
            const std::int32_t score = length * 4 + random_.below(length * 2 + 1);
            if (score > bestScore) best = i, bestScore = score;
        }
        if (best < 0) return 0;
        const auto path = riverFrom(best);
        for (auto i : path) water_[at(i)] = WaterKind::River;
        return static_cast<std::int32_t>(path.size());
    }

    // Water lies level with or below the land around it: each lake flat at
    // its lowest, a river never climbing as it runs on, no water above a
    // bank; then no two neighbours more than a level apart, the higher one
    // brought down. Every step only lowers, so the loop ends.
    void settleLevels() {
        std::array<std::int32_t, 6> around{};
        std::vector<std::int16_t> lakeLevel(lakes_.size());
        for (bool changed = true; changed;) {
            changed = false;
            auto lower = [&](std::int32_t i, std::int16_t to) {
                if (level_[at(i)] > to) level_[at(i)] = to, changed = true;
            };
            std::fill(lakeLevel.begin(), lakeLevel.end(), TopLevel);
            for (std::int32_t i = 0; i < grid_.count; ++i)
                if (lakeOf_[at(i)] >= 0)
                    lakeLevel[at(lakeOf_[at(i)])] = std::min(lakeLevel[at(lakeOf_[at(i)])], level_[at(i)]);
            for (std::int32_t i = 0; i < grid_.count; ++i) {
                if (lakeOf_[at(i)] >= 0) lower(i, lakeLevel[at(lakeOf_[at(i)])]);
                if (water_[at(i)] == WaterKind::River && down_[at(i)] >= 0 && isWater(down_[at(i)]))
                    lower(down_[at(i)], level_[at(i)]);
                const std::int32_t n = grid_.neighbours(i, around);
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::int32_t m = around[at(j)];
                    if (isWater(i) && !isWater(m)) lower(i, level_[at(m)]);
                    lower(i, static_cast<std::int16_t>(level_[at(m)] + 1));
                }
            }
        }
        for (std::int32_t i = 0; i < grid_.count; ++i)
            if (isWater(i)) terrain_[at(i)] = Water;
    }

    // ---- ground ----

    // The `count` hexes of open ground with the highest scores become `terrain`.
    void placeByScore(std::int32_t count, std::int16_t terrain, const std::vector<std::int64_t>& score) {
        const auto order = orderedBy(score);
        for (std::int32_t r = grid_.count - 1; r >= 0 && count > 0; --r) {
            const std::int32_t i = order[at(r)];
            if (terrain_[at(i)] != OpenGround) continue;
            terrain_[at(i)] = terrain;
            --count;
        }
    }

    // Rough ground and hills on the heights and on the tops that stand
    // above the ground around them, ragged at their edges.
    void placeRough() {
        const std::uint64_t key = random_.key();
        const NoisePoint offset = randomOffset();
        const auto ragged = noiseField(grid_, key, offset, 10, 2);
        std::vector<std::int64_t> score(at(grid_.count));
        for (std::int32_t i = 0; i < grid_.count; ++i) {
            std::int64_t around = 0, count = 0;
            grid_.forEachWithin(i, 3, [&](std::int32_t j) { around += rank_[at(j)], ++count; });
            const std::int64_t standing = (rank_[at(i)] - around / count) * One / grid_.count;
            score[at(i)] = rank_[at(i)] * One / grid_.count + 2 * standing + ragged[at(i)] / 2;
        }
        placeByScore(share(knobs_.roughPercent), Rough, score);
    }

    // Woods where a noise of its own is highest: clumps and belts with ragged edges.
    void placeWoods() {
        const std::uint64_t key = random_.key();
        const NoisePoint offset = randomOffset();
        placeByScore(share(knobs_.woodsPercent), Woods, noiseField(grid_, key, offset, 12, 3));
    }

    // Towns on flat open ground, each near water or near another town and
    // apart from the rest; the first the largest.
    void placeTowns() {
        std::int32_t towns = knobs_.towns;
        if (towns < 0) {
            const std::int32_t area = grid_.count / (16 * 17);
            towns = area >= 4 ? 4 : area >= 2 ? 2 : 1;
        }
        const bool small = grid_.count <= 16 * 17;
        std::vector<std::uint8_t> wet(at(grid_.count)), built(at(grid_.count), 0);
        for (std::int32_t i = 0; i < grid_.count; ++i) wet[at(i)] = isWater(i);
        const auto fromWater = grid_.distancesFrom(wet);
        const bool anyWater = std::find(wet.begin(), wet.end(), 1) != wet.end();
        const std::int32_t spacing = small ? 4 : 6;
        std::array<std::int32_t, 6> around{};
        for (std::int32_t t = 0; t < towns; ++t) {
            const auto fromTowns = grid_.distancesFrom(built);
            std::int32_t best = -1;
            std::int64_t bestScore = -1;
            for (std::int32_t i = 0; i < grid_.count; ++i) {
                if (terrain_[at(i)] != OpenGround || fromTowns[at(i)] < spacing) continue;
                std::int32_t flat = 0;
                const std::int32_t n = grid_.neighbours(i, around);
                for (std::int32_t j = 0; j < n; ++j)
                    flat += terrain_[at(around[at(j)])] == OpenGround && level_[at(around[at(j)])] == level_[at(i)];
                const bool byWater = fromWater[at(i)] >= 1 && fromWater[at(i)] <= 2;
                const bool byTown = t > 0 && fromTowns[at(i)] <= spacing + 3;
                std::int64_t score = (byWater || byTown || !anyWater ? 2000 : 0) + flat * 100 +
                                     (TopLevel - level_[at(i)]) * 30 + std::min<std::int32_t>(grid_.edgeDistance(i), 3) * 60 +
                                     random_.below(150);
                if (score > bestScore) best = i, bestScore = score;
            }
            if (best < 0) break;
            const std::int32_t size = t == 0 ? (small ? 3 : 5) + random_.below(4) : 2 + random_.below(small ? 2 : 4);
            buildTown(best, size, built);
        }
    }

    // Built-up hexes spreading from the centre over open ground, each next
    // one the hex most hemmed in by the town so far, of the centre's level
    // if it can be, else a level off it.
    void buildTown(std::int32_t centre, std::int32_t size, std::vector<std::uint8_t>& built) {
        std::array<std::int32_t, 6> around{}, beyond{};
        std::vector<std::int32_t> town{centre};
        terrain_[at(centre)] = BuiltUp;
        built[at(centre)] = 1;
        while (static_cast<std::int32_t>(town.size()) < size) {
            std::int32_t best = -1, bestScore = -1;
            for (auto h : town) {
                const std::int32_t n = grid_.neighbours(h, around);
                for (std::int32_t j = 0; j < n; ++j) {
                    const std::int32_t m = around[at(j)];
                    const std::int32_t step = std::abs(level_[at(m)] - level_[at(centre)]);
                    if (terrain_[at(m)] != OpenGround || step > 1) continue;
                    std::int32_t hemmed = 0;
                    const std::int32_t k = grid_.neighbours(m, beyond);
                    for (std::int32_t b = 0; b < k; ++b) hemmed += built[at(beyond[at(b)])];
                    const std::int32_t score = (1 - step) * 200 + hemmed * 16 + random_.below(24);
                    if (score > bestScore) best = m, bestScore = score;
                }
            }
            if (best < 0) break;
            terrain_[at(best)] = BuiltUp;
            built[at(best)] = 1;
            town.push_back(best);
        }
    }

    Grid grid_;
    Random random_;
    GeneratorKnobs knobs_;
    std::vector<std::int64_t> height_, flowHeight_;
    std::vector<std::int32_t> rank_;  // place of each hex in the order of heights
    std::vector<std::int16_t> level_, terrain_;
    std::vector<WaterKind> water_;
    std::vector<std::int32_t> lakeOf_, down_;
    std::vector<std::int32_t> lakeSeeds_;
    std::vector<std::int32_t> lowFirst_;  // the hexes by flowHeight_, lowest first
    std::vector<Lake> lakes_;
};

std::int16_t clampShare(std::int16_t percent) { return std::clamp<std::int16_t>(percent, 0, 100); }

}  // namespace

const char* generatorKnobsFault(const GeneratorKnobs& knobs) {
    if (knobs.waterPercent < 0 || knobs.waterPercent > 100) return "the water share must be 0..100";
    if (knobs.woodsPercent < 0 || knobs.woodsPercent > 100) return "the woods share must be 0..100";
    if (knobs.roughPercent < 0 || knobs.roughPercent > 100) return "the rough share must be 0..100";
    if (knobs.waterPercent + knobs.woodsPercent + knobs.roughPercent > 100)
        return "the water, woods and rough shares add up to more than 100";
    if (knobs.towns < GeneratorKnobs::TownsBySize) return "the number of towns cannot be negative";
    return "";
}

MapImage generateMap(std::int16_t sizeCode, std::uint64_t seed, const GeneratorKnobs& knobs) {
    MapImage image;
    if (!sizeDimensions(sizeCode, image.width, image.height)) return {};
    image.sizeCode = sizeCode;
    GeneratorKnobs fitted = knobs;
    fitted.waterPercent = clampShare(knobs.waterPercent);
    fitted.woodsPercent = std::min(clampShare(knobs.woodsPercent), static_cast<std::int16_t>(100 - fitted.waterPercent));
    fitted.roughPercent = std::min(clampShare(knobs.roughPercent),
                                   static_cast<std::int16_t>(100 - fitted.waterPercent - fitted.woodsPercent));
    fitted.towns = std::max(knobs.towns, GeneratorKnobs::TownsBySize);
    image.cells = Generator(image.width, image.height, seed, fitted).make();
    return image;
}

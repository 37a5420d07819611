// Generated maps: a believable battlefield from a seed. Heights change gently
// over the hex grid; water lies in the low ground as lakes and as rivers that
// run downhill to the map's edge or a lake; rough ground and hills crown the
// high ground; woods grow in clumps; a few small towns stand on open ground
// near water or near each other. Integer arithmetic only: the same seed and
// knobs give the same map, byte for byte, on every machine and in the browser.
#pragma once

#include <cstdint>

#include "model/map_image.h"

struct GeneratorKnobs {
    // Shares of the map's hexes, 0..100 each, together at most 100; what is
    // left is open ground (less the towns).
    std::int16_t waterPercent = 8;
    std::int16_t woodsPercent = 18;
    std::int16_t roughPercent = 12;
    // How many towns; TownsBySize gives 1 on 16 x 17, 2 on 32 x 17 and
    // 16 x 34, 4 on 32 x 34. Fewer are built when open ground runs out.
    static constexpr std::int16_t TownsBySize = -1;
    std::int16_t towns = TownsBySize;
};

// The reason the knobs cannot make a map ("water share must be 0..100"), or
// an empty text when they can.
const char* generatorKnobsFault(const GeneratorKnobs& knobs);

// A map of size code 1..4 (sizeDimensions) from the seed; every cell a valid
// code. Knobs outside their ranges are brought inside them (shares cut so
// that they add up to 100 at most). An unknown size code gives an empty image.
MapImage generateMap(std::int16_t sizeCode, std::uint64_t seed, const GeneratorKnobs& knobs = {});

// The artwork's own random numbers: a fixed-seed xorshift generator, so that
// every run draws the same texture on every machine.
#pragma once

#include <cstdint>

namespace art {

struct ArtRandom {
    std::uint32_t state;
    explicit ArtRandom(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // 0 .. n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // True about percent times in a hundred.
    bool chance(int percent) { return below(100) < percent; }
};

}  // namespace art

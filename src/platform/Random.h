#pragma once

#include <cstdint>

// Seeded source of random numbers. The generator (xoshiro256** seeded through
// splitmix64) and the mapping to ranges are our own, so a seed gives the same
// numbers with every compiler and standard library.
class Random {
public:
    explicit Random(uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1).
    float Value01();
    // Restarts the sequence as if freshly built with this seed.
    void Seed(uint64_t seed);
    // Next raw 64-bit output.
    uint64_t Next64();

    // Process-wide source for code that is not handed one; seeded from the OS at first use.
    static Random& Default();

private:
    uint64_t m_arrState[4];
};

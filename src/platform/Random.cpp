/*
 * Turns one 64-bit seed into four words of state, steps them for each raw number and maps the high
 * bits or a remainder of that number to floats and integer ranges.
 */
#include "platform/Random.h"

#include <random>

namespace {

// Moves x on as well as returning a value, so repeated calls give a sequence.
uint64_t SplitMix64(uint64_t& x)
{
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, as a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(uint64_t seed)
{
    Seed(seed);
}

void Random::Seed(uint64_t seed)
{
    uint64_t x = seed;
    // The generator would stay at zero forever from an all-zero state; successive mixer outputs
    // differ, so no seed leads there.
    for (uint64_t& s : m_arrState)
        s = SplitMix64(x);
}

uint64_t Random::Next64()
{
    uint64_t* s = m_arrState;
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first, because INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Reject the low values that would make a plain modulo favour small results.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r;
    // For a span of 6 the threshold is 4: dropping 0 to 3 leaves a count divisible by 6.
    do {
        r = Next64();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Value01()
{
    // 24 high bits fit a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(Next64() >> 40) * (1.0f / 16777216.0f);
}

Random& Random::Default()
{
    static Random s_random([] {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }());
    return s_random;
}

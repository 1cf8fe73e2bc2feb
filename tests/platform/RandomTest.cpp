/*
 * Checks a seeded random generator for exact known outputs, for its bounds and for an even spread.
 * The seeds are fixed, so even the statistical checks give the same verdict on each run.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

// Reference outputs computed with an independent implementation of
// splitmix64 seeding + xoshiro256**, so a save made on one machine replays
// the same on another.
TEST(RandomTest, SeedGivesReferenceSequence)
{
    Random random(0);
    EXPECT_EQ(random.Next64(), 0x99ec5f36cb75f2b4ULL);
    EXPECT_EQ(random.Next64(), 0xbf6e1f784956452aULL);
    EXPECT_EQ(random.Next64(), 0x1a5f849d4933e6e0ULL);

    random.Seed(42);
    EXPECT_EQ(random.Next64(), 0x15780b2e0c2ec716ULL);

    // Seeding again restarts the sequence, so these draws begin at the first output for 42, not at
    // the second.
    random.Seed(42);
    std::vector<int> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(random.Range(0, 10));
    EXPECT_EQ(draws, (std::vector<int>{2, 2, 9, 3, 6, 4, 4, 7, 8, 5}));

    random.Seed(7);
    draws.clear();
    for (int i = 0; i < 10; ++i)
        draws.push_back(random.Range(-5, 5));
    EXPECT_EQ(draws, (std::vector<int>{-1, -1, 3, -1, -1, -4, 1, 1, 3, 4}));
}

TEST(RandomTest, RangeStaysInsideBounds)
{
    struct Case {
        int Min, Max;
    };
    // The upper bound is exclusive, so {0, 1} can give just 0. The widest pair spans 4,294,967,295
    // values, more than an int can hold.
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX},
                          {INT_MIN, INT_MIN + 1}, {-10, -9}, {0, 1000000007}};
    Random random(1234);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.Min, c.Max);
            ASSERT_GE(v, c.Min) << c.Min << ".." << c.Max;
            ASSERT_LT(v, c.Max) << c.Min << ".." << c.Max;
        }
    }
}

// An empty or reversed range is no error and gives its first argument.
TEST(RandomTest, EmptyRangeReturnsMin)
{
    Random random(5);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.Range(-2, -7), -2);
}

TEST(RandomTest, RangeIsUniform)
{
    // Chi-square over 7 buckets (6 degrees of freedom): 22.46 is the 0.1% tail.
    Random random(99);
    const int n = 70000;
    int counts[7] = {};
    for (int i = 0; i < n; ++i)
        ++counts[random.Range(0, 7)];
    // With 10,000 expected per bucket, one that is off by 100 adds 100 * 100 / 10,000 = 1.
    double chi = 0;
    for (int c : counts) {
        const double expected = n / 7.0;
        chi += (c - expected) * (c - expected) / expected;
    }
    EXPECT_LT(chi, 22.46);

    // The two halves of the widest range are equally likely.
    int negative = 0;
    for (int i = 0; i < n; ++i)
        negative += random.Range(INT_MIN, INT_MAX) < 0;
    // The standard deviation is about 132, so 600 allows some 4.5 of them.
    EXPECT_NEAR(negative, n / 2, 600);
}

TEST(RandomTest, Value01IsInUnitIntervalAndSpreadsEvenly)
{
    Random random(3);
    int buckets[10] = {};
    for (int i = 0; i < 50000; ++i) {
        const float v = random.Value01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        // The checks above also guard this index: a value of 1 would give 10, past the last
        // bucket.
        ++buckets[static_cast<int>(v * 10)];
    }
    // About five standard deviations of 67.
    for (int b : buckets)
        EXPECT_NEAR(b, 5000, 350);
}

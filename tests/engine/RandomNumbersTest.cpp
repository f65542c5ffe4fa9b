#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/RandomNumbers.h"

// The game's generator draws what glibc's rand() draws, seed for seed: 0 and
// seeds of 2^31 and more included, as a demo recorded at any time holds one.
TEST(RandomNumbersTest, DrawsAsGlibcRandDoes)
{
    for (uint32_t seed :
         {0u, 1u, 2u, 5u, 1998u, 127773u, 2147483646u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        SCOPED_TRACE(seed);
        RandomNumbers numbers;
        numbers.seed(seed);
        std::srand(seed);
        for (int i = 0; i < 500; i++)
            ASSERT_EQ(numbers.next(), std::rand()) << "draw " << i;
    }
}

TEST(RandomNumbersTest, StartsAsAfterSeedOneAndSeedsAgainFromScratch)
{
    RandomNumbers unseeded;
    EXPECT_EQ(unseeded.next(), 1804289383);
    RandomNumbers numbers;
    numbers.seed(42);
    for (int i = 0; i < 1000; i++)
        numbers.next();
    numbers.seed(1);
    EXPECT_EQ(numbers.next(), 1804289383);
    EXPECT_EQ(numbers.next(), 846930886);
}

#pragma once
#include <cstdint>

// The numbers glibc's rand() draws, drawn by the game itself: browsers and
// other C libraries draw others from the same seed, and a demo must replay
// the same game everywhere. An additive feedback generator over 31 words,
// r[i] = r[i-3] + r[i-31], seeded by the 16807 congruential generator, its
// first 310 draws thrown away; each draw drops the lowest bit.
class RandomNumbers {
public:
    static constexpr int32_t kMax = 0x7FFFFFFF;

    RandomNumbers() { seed(1); }

    // As srand(value); 0 seeds as 1 does.
    void seed(uint32_t value);
    // As rand(): 0 to kMax.
    int32_t next();

private:
    static constexpr int kWords = 31;
    static constexpr int kSeparation = 3;

    uint32_t mWords[kWords];
    int mFront = kSeparation;
    int mRear = 0;
};

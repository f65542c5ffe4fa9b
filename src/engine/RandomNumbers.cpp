#include "engine/RandomNumbers.h"

void RandomNumbers::seed(uint32_t value)
{
    if (value == 0)
        value = 1;
    // glibc takes the seed as a signed word: a seed of 2^31 or more starts
    // the congruential sequence from a negative number.
    int32_t word = static_cast<int32_t>(value);
    mWords[0] = value;
    for (int i = 1; i < kWords; i++) {
        // 16807 * word % (2^31 - 1) without overflow (Schrage's method).
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        mWords[i] = static_cast<uint32_t>(word);
    }
    mFront = kSeparation;
    mRear = 0;
    for (int i = 0; i < 10 * kWords; i++)
        next();
}

int32_t RandomNumbers::next()
{
    mWords[mFront] += mWords[mRear];
    const uint32_t value = mWords[mFront] >> 1;
    mFront = mFront + 1 == kWords ? 0 : mFront + 1;
    mRear = mRear + 1 == kWords ? 0 : mRear + 1;
    return static_cast<int32_t>(value);
}

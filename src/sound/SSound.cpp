/*
 * Starts a sound stopped and empty, and frees its samples with it.
 */
#include "sound/SSound.h"

SSound::SSound()
    : mLoop(false),
      mVoice(Voice{0, 0}),
      mSamples(nullptr),
      mLength(0),
      mBufferSize(0),
      mRepeat(0)
{
}

SSound::~SSound()
{
    delete[] mSamples;
}

#pragma once
#include "platform/core/Semaphore.h"

// Owns one named counting semaphore ("bCSem_N") created with a count of 1.
class CSem {
public:
    CSem();
    virtual ~CSem();

    bool init();
    platform::sem_id sem() const { return mSem; }

private:
    platform::sem_id mSem;
};

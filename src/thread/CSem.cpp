/*
 * Makes one numbered semaphore on init() and deletes it with the object; -1 stands for none.
 */
#include "thread/CSem.h"

#include <cstdio>

namespace {

int32_t gSemCounter = 0;

}  // namespace

CSem::CSem() : mSem(-1) {}

CSem::~CSem()
{
    if (mSem != -1)
        platform::delete_sem(mSem);
    mSem = -1;
}

bool CSem::init()
{
    char name[32];
    std::snprintf(name, sizeof name, "bCSem_%d", ++gSemCounter);
    mSem = platform::create_sem(1, name);
    if (mSem < 0) {
        mSem = -1;
        return false;
    }
    return true;
}

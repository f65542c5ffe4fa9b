/*
 * Checks that a CSem has no semaphore until init(), then one that can be taken once, and that
 * destroying the wrapper invalidates its id.
 */
#include <gtest/gtest.h>

#include "platform/core/Semaphore.h"
#include "thread/CSem.h"

TEST(CSem, CreatesACountOfOneAndDeletesItWithTheWrapper)
{
    platform::sem_id id;
    {
        CSem sem;
        EXPECT_EQ(sem.sem(), -1);
        ASSERT_TRUE(sem.init());
        id = sem.sem();
        ASSERT_GT(id, 0);
        EXPECT_EQ(platform::acquire_sem_etc(id, 1, 0), platform::kOk);
        EXPECT_EQ(platform::acquire_sem_etc(id, 1, 0), platform::kTimedOut);
    }
    EXPECT_LT(platform::acquire_sem_etc(id, 1, 0), 0);
}

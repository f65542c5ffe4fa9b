#include "platform/HeapReserve.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>

namespace {

long faultsSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

}  // namespace

// Buffers of a frame's size and more, allocated after the reserve and
// written whole, find their pages already there.
TEST(HeapReserve, WhatFollowsIsAllocatedWithoutFaults)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocator is not the C library's";
#endif
    constexpr size_t kReserve = 6 << 20;
    constexpr size_t kBuffer = 1 << 20;
    constexpr int kBuffers = 4;
    platform::HeapReserve::Make(kReserve);
    const long before = faultsSoFar();
    std::unique_ptr<char[]> buffers[kBuffers];
    for (auto& buffer : buffers) {
        buffer.reset(new char[kBuffer]);
        std::memset(buffer.get(), 1, kBuffer);
    }
    // A page a fault would be 1024 of them.
    EXPECT_LT(faultsSoFar() - before, 32);
}

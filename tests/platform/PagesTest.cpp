#include "platform/core/Pages.h"
#include "platform/core/HeapReserve.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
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

// A sanitizer's shadow memory faults beside what a test writes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFaultsAreOurs = false;
#else
constexpr bool kFaultsAreOurs = true;
#endif

}  // namespace

// Memory shared with another process, as a window's picture is with the X
// server, is made ready for writing in one go, and keeps what it held.
TEST(Pages, SharedMemoryIsWrittenWithoutFaultsAndKeepsItsContent)
{
    constexpr size_t kBytes = 1 << 20;
    void* mapped = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<char*>(mapped);
    const char kept[] = "drawn before";
    std::memcpy(bytes + kBytes / 2, kept, sizeof kept);
    platform::Pages::Populate(bytes, kBytes);
    EXPECT_STREQ(bytes + kBytes / 2, kept);
    const long before = faultsSoFar();
    std::memset(bytes, 1, kBytes / 2);
    std::memset(bytes + kBytes / 2 + sizeof kept, 1, kBytes / 2 - sizeof kept);
    // A page a fault would be 255 of them.
    if (kFaultsAreOurs) {
        EXPECT_LT(faultsSoFar() - before, 16);
    }
    munmap(mapped, kBytes);
}

// Buffers of a frame's size and more, allocated after the reserve and
// written whole, find their pages already there.
TEST(HeapReserve, WhatFollowsIsAllocatedWithoutFaults)
{
    if (!kFaultsAreOurs)
        GTEST_SKIP() << "the sanitizers' allocator is not the C library's";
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

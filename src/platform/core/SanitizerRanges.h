#pragma once
#include <cstddef>

// The thread sanitizer checks a loop's memory accesses one call each: for a
// loop over every pixel of a frame that is most of a sanitized game's time.
// Such a loop is left uninstrumented (ZW_RANGE_CHECKED) and states what it
// reads and writes as whole ranges instead, the way a memcpy of the same
// memory is checked, so a frame touched without its lock is still reported.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_read_range(void* address, unsigned long size);
extern "C" void __tsan_write_range(void* address, unsigned long size);
#define ZW_RANGE_CHECKED __attribute__((no_sanitize("thread"), noinline))
#else
#define ZW_RANGE_CHECKED
#endif

namespace platform {

inline void noteRangeRead([[maybe_unused]] const void* address, [[maybe_unused]] size_t size)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_read_range(const_cast<void*>(address), size);
#endif
}

inline void noteRangeWritten([[maybe_unused]] void* address, [[maybe_unused]] size_t size)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_write_range(address, size);
#endif
}

}  // namespace platform

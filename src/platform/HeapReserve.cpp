#include "platform/HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

void HeapReserve::Make([[maybe_unused]] size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(__EMSCRIPTEN__) &&                                  \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Big buffers from the heap too, rather than each from a mapping of its
    // own; and the heap keeps what it is given back, for the next one.
    constexpr int kBiggestFromHeap = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kBiggestFromHeap);
    mallopt(M_TRIM_THRESHOLD, 2 * kBiggestFromHeap);
    void* block = std::malloc(bytes);
    if (!block)
        return;
    // Only whole pages; the allocator's own words at either end are its to touch.
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
    // A kernel older than 5.14 has no such call: the pages are touched one
    // by one, faulting now rather than later.
    if (end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) != 0)
        for (uintptr_t at = first; at < end; at += page)
            *reinterpret_cast<volatile char*>(at) = 0;
    std::free(block);
#endif
}

}  // namespace platform

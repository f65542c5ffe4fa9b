#include "platform/core/HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>

#include "platform/core/Pages.h"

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
    Pages::Populate(block, bytes);
    std::free(block);
#endif
}

}  // namespace platform

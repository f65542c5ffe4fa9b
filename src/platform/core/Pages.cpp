#include "platform/core/Pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void Pages::Populate([[maybe_unused]] void* start, [[maybe_unused]] size_t bytes)
{
#if defined(MADV_POPULATE_WRITE) && !defined(__EMSCRIPTEN__)
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    // A step at a time: the call holds the process's memory map while it
    // works, and another thread that maps memory meanwhile (a new thread's
    // first allocation does) waits for one step, not the whole.
    const uintptr_t step = 64 * page;
    for (uintptr_t at = first; at < end; at += step) {
        const uintptr_t stop = end - at > step ? at + step : end;
        if (madvise(reinterpret_cast<void*>(at), stop - at, MADV_POPULATE_WRITE) == 0)
            continue;
        for (uintptr_t touch = at; touch < stop; touch += page) {
            auto* byte = reinterpret_cast<volatile char*>(touch);
            *byte = *byte;
        }
    }
#endif
}

}  // namespace platform

#pragma once
#include <cstddef>

namespace platform {

// Memory set in place ahead of need (see Pages). A program that knows how
// much its start-up allocates on one thread can have it made at once: what
// that thread allocates next, up to `bytes`, comes from memory already
// there, big buffers included.
class HeapReserve {
public:
    // Call it after any fork: a fork leaves the parent's pages to be copied
    // on the next write, which faults again. Does nothing where the
    // allocator is not the C library's (the browser, sanitizers' builds).
    static void Make(size_t bytes);
};

}  // namespace platform

#pragma once
#include <cstddef>

namespace platform {

// Memory made ready ahead of its first use. A page touched for the first
// time costs a fault, and on a virtual machine each one can be dear (about
// 11 us on the one the game is measured on, against under 1 us a page made
// in one go).
class Pages {
public:
    // Makes the whole pages within [start, start + bytes) ready for writing,
    // keeping what they hold. Where the kernel can't do it in one go (before
    // 5.14) each page is touched instead: the same faults, only now. In the
    // browser, nothing is done.
    static void Populate(void* start, size_t bytes);
};

}  // namespace platform

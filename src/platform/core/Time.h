#pragma once
#include <cstdint>

namespace platform {

using bigtime_t = int64_t;  // microseconds

// Monotonic clock in microseconds (arbitrary origin, never goes back).
bigtime_t system_time();

// Sleeps the calling thread for at least `us` microseconds.
void snooze(bigtime_t us);

}  // namespace platform

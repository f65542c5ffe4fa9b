#pragma once
#include <cstdint>

// Result codes of the platform layer: 0 is success, every error is negative,
// so callers can keep the old habit of testing "< 0".
namespace platform {

using status_t = int32_t;

enum : status_t {
    kOk = 0,
    kError = -1,
    kBadValue = -2,
    kNotFound = -3,
    kNoMemory = -4,
    kTimedOut = -5,
    kWouldBlock = -6,
    kNotAllowed = -7,
    kBadId = -8,
};

}  // namespace platform

#pragma once
#include <sys/types.h>

#include <cstddef>

#include "platform/core/Status.h"
#include "platform/files/Entry.h"

namespace platform {

// A regular file opened read-only; a link is refused, not followed.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    status_t SetTo(const Entry& entry);
    bool IsOpen() const { return mFd >= 0; }
    status_t GetSize(off_t& size) const;
    // Reads up to `size` bytes from the current position; the count, or a negative status.
    ssize_t Read(void* buffer, size_t size);

private:
    int mFd = -1;
};

}  // namespace platform

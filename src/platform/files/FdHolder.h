#pragma once
#include <unistd.h>

#include <memory>

namespace platform {

// A shared file descriptor, closed when its last holder goes.
inline std::shared_ptr<int> shareFd(int fd)
{
    return std::shared_ptr<int>(new int(fd), [](int* p) {
        close(*p);
        delete p;
    });
}

}  // namespace platform

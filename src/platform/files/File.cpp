#include "platform/files/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

File::~File()
{
    if (mFd >= 0)
        close(mFd);
}

status_t File::SetTo(const Entry& entry)
{
    if (mFd >= 0) {
        close(mFd);
        mFd = -1;
    }
    if (!entry.IsValid() || entry.IsLink() || entry.IsDirectory()) {
        // What opening it without following links would have said.
        errno = !entry.IsValid() ? ENOENT : entry.IsLink() ? ELOOP : EISDIR;
        return kNotAllowed;
    }
    // Non-blocking, so that opening a FIFO planted where a file is expected
    // returns at once (and is then refused); reads of regular files ignore it.
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const int fd = entry.mFolderFd ? openat(*entry.mFolderFd, entry.mLeaf.c_str(), flags)
                                   : open(entry.mPath.c_str(), flags);
    if (fd < 0)
        return kNotFound;
    struct stat st;
    const int error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        close(fd);
        errno = error;
        return kNotAllowed;
    }
    mFd = fd;
    return kOk;
}

status_t File::GetSize(off_t& size) const
{
    struct stat st;
    if (mFd < 0 || fstat(mFd, &st) != 0)
        return kError;
    size = st.st_size;
    return kOk;
}

ssize_t File::Read(void* buffer, size_t size)
{
    if (mFd < 0)
        return kError;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(mFd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kError;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace platform

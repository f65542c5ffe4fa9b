#include "platform/files/AddOn.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/core/IdTable.h"

namespace platform {
namespace {

struct Image {
    void* handle = nullptr;
};

IdTable<Image>& images()
{
    static IdTable<Image> table;
    return table;
}

}  // namespace

image_id load_add_on(const char* path)
{
    if (!path || !std::strchr(path, '/'))
        return kBadValue;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return kNotFound;
    auto image = std::make_shared<Image>();
    image->handle = handle;
    const image_id id = images().add(image);
    if (id < 0) {
        dlclose(handle);
        return kNoMemory;
    }
    return id;
}

image_id load_add_on(const Entry& entry)
{
    if (!entry.IsValid())
        return kBadValue;
    // Non-blocking, so that a FIFO is refused at once rather than waited on.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = entry.mFolderFd ? openat(*entry.mFolderFd, entry.mLeaf.c_str(), flags)
                                   : open(entry.mPath.c_str(), flags);
    if (fd < 0)
        return kNotFound;
    struct stat st;
    image_id id = kNotAllowed;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        id = load_add_on(("/proc/self/fd/" + std::to_string(fd)).c_str());
    close(fd);
    return id;
}

status_t get_image_symbol(image_id id, const char* name, void** location)
{
    auto image = images().find(id);
    if (!image)
        return kBadId;
    if (!name || !location)
        return kBadValue;
    dlerror();
    void* symbol = dlsym(image->handle, name);
    if (dlerror() != nullptr)
        return kNotFound;
    *location = symbol;
    return kOk;
}

status_t unload_add_on(image_id id)
{
    auto image = images().remove(id);
    if (!image)
        return kBadId;
    return dlclose(image->handle) == 0 ? kOk : kError;
}

}  // namespace platform

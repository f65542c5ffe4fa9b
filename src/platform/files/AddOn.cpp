/*
 * Gives loaded add-ons their ids and checks what is to be loaded before the build's own loader
 * sees it. Both ways of loading end in add, which puts the image in one table; symbol lookup and
 * unloading then go by id. A failed load returns a negative status in place of the id.
 */
#include "platform/files/AddOn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/IdTable.h"
#include "platform/files/AddOnImage.h"

namespace platform {
namespace {

IdTable<addon::Image>& images()
{
    static IdTable<addon::Image> table;
    return table;
}

image_id add(const std::shared_ptr<addon::Image>& image)
{
    const image_id id = images().add(image);
    // Without an id nobody could unload the image later, so it is unloaded now.
    if (id < 0) {
        addon::unload(*image);
        return kNoMemory;
    }
    return id;
}

}  // namespace

image_id load_add_on(const char* path)
{
    // The slash matters to both builds: dlopen would search the library folders for a bare name,
    // and the web loader takes what follows the last slash.
    if (!path || !std::strchr(path, '/'))
        return kBadValue;
    std::shared_ptr<addon::Image> image;
    const status_t loaded = addon::load(path, image);
    return loaded == kOk ? add(image) : loaded;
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
    // This answer stands when fstat fails or the file is not a regular one.
    image_id id = kNotAllowed;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::shared_ptr<addon::Image> image;
        const status_t loaded = addon::load(fd, entry.mLeaf, image);
        id = loaded == kOk ? add(image) : loaded;
    }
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
    return addon::find(*image, name, *location);
}

status_t unload_add_on(image_id id)
{
    auto image = images().remove(id);
    if (!image)
        return kBadId;
    return addon::unload(*image);
}

}  // namespace platform

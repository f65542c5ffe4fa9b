// Add-ons in the browser, which has no dlopen: they are linked into the
// program (link_add_on) and found by the name of their file, which a folder
// of add-ons holds as it would the shared object. The rest is as on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/files/AddOn.h"
#include "platform/core/IdTable.h"

namespace platform {
namespace {

using Symbols = std::map<std::string, void*>;

struct Image {
    Symbols symbols;
};

IdTable<Image>& images()
{
    static IdTable<Image> table;
    return table;
}

// Add-ons linked in, by file name.
std::mutex& linkedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, Symbols>& linked()
{
    static std::map<std::string, Symbols> table;
    return table;
}

image_id loadLinked(const std::string& leaf)
{
    auto image = std::make_shared<Image>();
    {
        std::lock_guard lock(linkedMutex());
        auto found = linked().find(leaf);
        if (found == linked().end())
            return kNotFound;
        image->symbols = found->second;
    }
    const image_id id = images().add(image);
    return id < 0 ? kNoMemory : id;
}

}  // namespace

void link_add_on(const char* leaf, std::initializer_list<std::pair<const char*, void*>> symbols)
{
    std::lock_guard lock(linkedMutex());
    Symbols& table = linked()[leaf];
    for (const auto& [name, address] : symbols)
        table[name] = address;
}

image_id load_add_on(const char* path)
{
    if (!path || !std::strchr(path, '/'))
        return kBadValue;
    struct stat st;
    if (stat(path, &st) != 0)
        return kNotFound;
    if (!S_ISREG(st.st_mode))
        return kNotAllowed;
    return loadLinked(std::strrchr(path, '/') + 1);
}

image_id load_add_on(const Entry& entry)
{
    if (!entry.IsValid())
        return kBadValue;
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd =
        entry.mFolderFd ? openat(*entry.mFolderFd, entry.mLeaf.c_str(), flags) : open(entry.mPath.c_str(), flags);
    if (fd < 0)
        return kNotFound;
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular ? loadLinked(entry.mLeaf) : kNotAllowed;
}

status_t get_image_symbol(image_id id, const char* name, void** location)
{
    auto image = images().find(id);
    if (!image)
        return kBadId;
    if (!name || !location)
        return kBadValue;
    auto found = image->symbols.find(name);
    if (found == image->symbols.end())
        return kNotFound;
    *location = found->second;
    return kOk;
}

status_t unload_add_on(image_id id)
{
    return images().remove(id) ? kOk : kBadId;
}

}  // namespace platform

/*
 * Loads shared objects with dlopen and hands out integer ids for them from one process-wide table.
 * load_add_on enters a handle under an id, get_image_symbol looks symbols up through that id, and
 * unload_add_on takes the entry out before closing it, so an id stops resolving before its handle
 * goes.
 */
#include "platform/AddOn.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/IdTable.h"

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
    // Without a slash dlopen would search the library path instead of opening a given file.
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

status_t get_image_symbol(image_id id, const char* name, void** location)
{
    auto image = images().find(id);
    if (!image)
        return kBadId;
    if (!name || !location)
        return kBadValue;
    // A symbol's value may itself be null, so only dlerror tells failure; this call clears any
    // earlier error.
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

/*
 * Loads add-ons as shared objects; an image is just the dlopen handle. Loading by descriptor
 * becomes loading by its /proc path.
 */
#include <dlfcn.h>

#include <string>

#include "platform/files/AddOnImage.h"

namespace platform::addon {

struct Image {
    void* handle = nullptr;
};

status_t load(const char* path, std::shared_ptr<Image>& image)
{
    // RTLD_NOW makes a missing function fail here, not at its first call.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return kNotFound;
    image = std::make_shared<Image>();
    image->handle = handle;
    return kOk;
}

status_t load(int fd, const std::string&, std::shared_ptr<Image>& image)
{
    // That very file, whatever its name now leads to.
    return load(("/proc/self/fd/" + std::to_string(fd)).c_str(), image);
}

status_t find(const Image& image, const char* name, void*& location)
{
    // Clears any older error: a symbol's address may itself be null, so the dlerror after dlsym
    // decides.
    dlerror();
    void* symbol = dlsym(image.handle, name);
    if (dlerror() != nullptr)
        return kNotFound;
    location = symbol;
    return kOk;
}

status_t unload(const Image& image)
{
    return dlclose(image.handle) == 0 ? kOk : kError;
}

}  // namespace platform::addon

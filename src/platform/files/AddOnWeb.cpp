// Add-ons in the browser, which has no dlopen: they are linked into the
// program (link_add_on) and found by the name of their file, which a folder
// of add-ons holds as it would the shared object.
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/files/AddOn.h"
#include "platform/files/AddOnImage.h"

namespace platform {
namespace {

using Symbols = std::map<std::string, void*>;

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

}  // namespace

void link_add_on(const char* leaf, std::initializer_list<std::pair<const char*, void*>> symbols)
{
    std::lock_guard lock(linkedMutex());
    Symbols& table = linked()[leaf];
    for (const auto& [name, address] : symbols)
        table[name] = address;
}

namespace addon {

struct Image {
    Symbols symbols;
};

status_t load(int, const std::string& leaf, std::shared_ptr<Image>& image)
{
    std::lock_guard lock(linkedMutex());
    auto found = linked().find(leaf);
    if (found == linked().end())
        return kNotFound;
    image = std::make_shared<Image>();
    image->symbols = found->second;
    return kOk;
}

status_t load(const char* path, std::shared_ptr<Image>& image)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return kNotFound;
    if (!S_ISREG(st.st_mode))
        return kNotAllowed;
    // Only its name tells which add-on it is.
    return load(-1, std::strrchr(path, '/') + 1, image);
}

status_t find(const Image& image, const char* name, void*& location)
{
    auto found = image.symbols.find(name);
    if (found == image.symbols.end())
        return kNotFound;
    location = found->second;
    return kOk;
}

status_t unload(const Image&)
{
    return kOk;
}

}  // namespace addon
}  // namespace platform

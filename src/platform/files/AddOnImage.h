#pragma once
#include <memory>
#include <string>

#include "platform/core/Status.h"

// How each build loads an add-on, for AddOn.cpp, which numbers the images
// and makes the checks both builds share: AddOnNative.cpp opens shared
// objects, AddOnWeb.cpp finds the add-ons linked into the program.
namespace platform::addon {

// A loaded add-on, as the build holds it.
struct Image;

// The add-on at `path`, which names its file; kNotFound or kNotAllowed when
// there is none to load.
status_t load(const char* path, std::shared_ptr<Image>& image);
// The add-on in the regular file open as `fd`, named `leaf` in its folder.
status_t load(int fd, const std::string& leaf, std::shared_ptr<Image>& image);
// The address of the add-on's symbol `name`, or kNotFound.
status_t find(const Image& image, const char* name, void*& location);
status_t unload(const Image& image);

}  // namespace platform::addon

#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Status.h"
#include "platform/files/Entry.h"

// Add-on images: shared objects loaded by path at run time.
namespace platform {

using image_id = int32_t;

// `path` must name the file (a bare name is not searched anywhere).
image_id load_add_on(const char* path);
// The file an entry names, following it when it is a link, as loading by its
// path would. The file is opened once, checked to be a regular file, and
// that very file is loaded, so it cannot be swapped between check and load.
image_id load_add_on(const Entry& entry);
status_t get_image_symbol(image_id image, const char* name, void** location);
status_t unload_add_on(image_id image);

#ifdef __EMSCRIPTEN__
// A browser loads no code at run time: there an add-on is linked into the
// program, and loading the file `leaf` of an add-on folder (which must be
// a regular file) gives these symbols. Any thread, before the add-on is loaded.
void link_add_on(const char* leaf, std::initializer_list<std::pair<const char*, void*>> symbols);
#endif

}  // namespace platform

#pragma once
#include <string>

namespace platform {

// Says on standard error why a step failed, in one line:
// "<program>: <what>: <path>: <reason>", without the path when it is empty.
// The reason is the system's own words (strerror, SDL_GetError, dlerror).
// Standard output is left to the trace.
void reportError(const char* what, const std::string& path, const char* reason);

}  // namespace platform

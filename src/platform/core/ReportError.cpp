#include "platform/core/ReportError.h"

#include <errno.h>

#include <cstdio>

namespace platform {

void reportError(const char* what, const std::string& path, const char* reason)
{
    // One call, so that the line is never cut by another thread's output.
    if (path.empty())
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what, reason);
    else
        std::fprintf(stderr, "%s: %s: %s: %s\n", program_invocation_short_name, what, path.c_str(), reason);
}

}  // namespace platform

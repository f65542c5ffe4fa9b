/*
 * Makes entries from absolute paths, noting whether the last component is itself a link or a
 * folder. Such entries hold no folder descriptor and are opened by path, unlike those found
 * through a Directory.
 */
#include "platform/files/Entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

status_t Entry::AppFile(Entry& out)
{
#ifdef __EMSCRIPTEN__
    // A page's program is no file: the site puts the game's folders in
    // kWebGameFolder, where they would be beside the executable.
    Entry entry;
    entry.mPath = std::string(kWebGameFolder) + "/zorpwack";
    entry.mLeaf = "zorpwack";
    out = entry;
    return kOk;
#else
    char path[PATH_MAX];
    // One byte is kept back because readlink writes no closing zero.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return kNotFound;
    path[n] = '\0';
    return out.SetTo(path);
#endif
}

status_t Entry::SetTo(const std::string& path)
{
    if (path.empty() || path[0] != '/') {
        errno = EINVAL;
        return kBadValue;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return kNotFound;
    // Filled apart and assigned whole, so a failure leaves the old entry intact and a success also
    // drops its folder descriptor.
    Entry entry;
    entry.mPath = path;
    const size_t slash = path.rfind('/');
    entry.mLeaf = path.substr(slash + 1);
    entry.mIsLink = S_ISLNK(st.st_mode);
    entry.mIsDirectory = S_ISDIR(st.st_mode);
    *this = entry;
    return kOk;
}

status_t Entry::GetParent(Entry& parent) const
{
    const size_t slash = mPath.rfind('/');
    if (slash == std::string::npos || mPath == "/") {
        errno = ENOENT;
        return kNotFound;
    }
    // "/a/b" gives "/a", and "/a" gives "/".
    return parent.SetTo(slash == 0 ? "/" : mPath.substr(0, slash));
}

}  // namespace platform

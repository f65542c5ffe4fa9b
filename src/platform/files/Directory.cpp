/*
 * Opens folders and finds and reads files in them through the open descriptor. FindEntry hands
 * that descriptor on in the entries it makes, and opening such an entry goes through it, not
 * through the path. ReadFile and SetToBeside chain these steps and stop at the first that fails.
 */
#include "platform/files/Directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/FdHolder.h"
#include "platform/files/File.h"

namespace platform {

status_t Directory::SetTo(const Entry& entry)
{
    if (!entry.IsValid() || entry.IsLink() || !entry.IsDirectory()) {
        // What opening it without following links would have said.
        errno = !entry.IsValid() ? ENOENT : entry.IsLink() ? ELOOP : ENOTDIR;
        return kNotAllowed;
    }
    // The entry's link and folder marks date from its lookup; these flags make the system check
    // both again at the moment of opening.
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = entry.mFolderFd ? openat(*entry.mFolderFd, entry.mLeaf.c_str(), flags)
                                   : open(entry.mPath.c_str(), flags);
    if (fd < 0)
        return kNotFound;
    // Set after the open has succeeded, so a failed call leaves the folder as it was.
    mFd = shareFd(fd);
    mPath = entry.mPath;
    return kOk;
}

status_t Directory::SetToBeside(const Entry& file, const char* name, std::string& path)
{
    const size_t slash = file.Path().rfind('/');
    // Built before any step can fail, so the caller can name the folder in an error. For the file
    // "/a/b/c" and the name "d" it is "/a/b/d".
    path = (slash == std::string::npos ? std::string() : file.Path().substr(0, slash + 1)) + name;
    Entry folderEntry;
    Directory folder;
    Entry entry;
    status_t status = file.GetParent(folderEntry);
    if (status == kOk)
        status = folder.SetTo(folderEntry);
    if (status == kOk)
        status = folder.FindEntry(name, entry);
    if (status == kOk)
        status = SetTo(entry);
    return status;
}

status_t Directory::FindEntry(const char* name, Entry& entry) const
{
    if (!mFd)
        return kBadValue;
    // A slash or ".." could lead out of this folder.
    if (!name || !*name || std::strchr(name, '/') || !std::strcmp(name, ".") || !std::strcmp(name, "..")) {
        errno = EINVAL;
        return kBadValue;
    }
    struct stat st;
    if (fstatat(*mFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return kNotFound;
    Entry found;
    // Shared, so the entry can still be opened after this Directory is gone.
    found.mFolderFd = mFd;
    found.mLeaf = name;
    // In the root, "x" becomes "/x", not "//x".
    found.mPath = mPath == "/" ? mPath + name : mPath + "/" + name;
    found.mIsLink = S_ISLNK(st.st_mode);
    found.mIsDirectory = S_ISDIR(st.st_mode);
    entry = found;
    return kOk;
}

status_t Directory::ReadFile(const char* name, std::vector<uint8_t>& bytes) const
{
    Entry entry;
    File file;
    off_t size = 0;
    status_t status = FindEntry(name, entry);
    if (status == kOk)
        status = file.SetTo(entry);
    if (status == kOk)
        status = file.GetSize(size);
    if (status != kOk)
        return status;
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    // A file that shrank after its size was taken gives a short read, which counts as an error;
    // `bytes` is then left untouched.
    if (file.Read(data.data(), data.size()) != static_cast<ssize_t>(data.size()))
        return kError;
    bytes.swap(data);
    return kOk;
}

}  // namespace platform

#include "app/SettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/ReportError.h"

namespace {

const char kFileName[] = "settings";
const char kLockName[] = "settings.lock";
const char kNewName[] = "settings.new";

// How long a save waits for another game saving at the same moment: 1 s in steps of 10 ms.
constexpr int kLockTries = 100;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : mFd(fd) {}
    ~Fd()
    {
        if (mFd >= 0)
            close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

std::string configFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/zorpwack";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/zorpwack";
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found || found->pw_dir[0] != '/')
        return "";
    return std::string(found->pw_dir) + "/.config/zorpwack";
}

// Makes the folder and those above it that are missing, private to the user.
bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// The damaged file renamed to a dated name no earlier one has taken; its
// name, or empty with errno set.
std::string keepAside(int dir)
{
    char stamp[32];
    const time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local) || !strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local))
        std::strcpy(stamp, "undated");
    for (int i = 1; i < 100; ++i) {
        std::string aside = std::string(kFileName) + ".damaged-" + stamp;
        if (i > 1)
            aside += "-" + std::to_string(i);
        struct stat st;
        if (fstatat(dir, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (errno != ENOENT || renameat(dir, kFileName, dir, aside.c_str()) != 0)
            return "";
        return aside;
    }
    errno = EEXIST;
    return "";
}

enum class Read { kOk, kDamaged, kFailed };

// The file's text, at most one byte more than a settings file may hold.
Read readText(int dir, std::string& text, std::string& why)
{
    Fd fd(openat(dir, kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ELOOP) {
            why = "a link, not a file";
            return Read::kDamaged;
        }
        return Read::kFailed;
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0)
        return Read::kFailed;
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return Read::kDamaged;
    }
    char bytes[Settings::kMaxBytes + 1];
    size_t length = 0;
    while (length < sizeof bytes) {
        const ssize_t n = read(fd.get(), bytes + length, sizeof bytes - length);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return Read::kFailed;
        if (n > 0)
            length += size_t(n);
    }
    text.assign(bytes, length);
    return Read::kOk;
}

// The lock's descriptor, held until it is closed; -1 with errno set.
int lockFolder(int dir)
{
    const int fd = openat(dir, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    for (int tries = 0;; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || tries == kLockTries) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        const timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

bool writeAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            done += size_t(n);
    }
    return true;
}

// Writes and flushes the new file; on failure it is removed and errno says why.
bool writeNew(int dir, const std::string& text)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dir, kNewName, flags, 0600);
    // Only the lock's holder writes it: one found here was left by a game
    // that died. Unlinking a link removes the link, never what it names.
    if (fd < 0 && errno == EEXIST && unlinkat(dir, kNewName, 0) == 0)
        fd = openat(dir, kNewName, flags, 0600);
    if (fd < 0)
        return false;

    // Past a file-size limit the kernel sends SIGXFSZ, which would end the
    // game: held back in this thread, the write fails with EFBIG instead.
    sigset_t xfsz;
    sigset_t saved;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &xfsz, &saved);
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    const timespec now = {0, 0};
    while (sigtimedwait(&xfsz, nullptr, &now) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);

    if (!written)
        unlinkat(dir, kNewName, 0);
    errno = error;
    return written;
}

}  // namespace

SettingsFile::SettingsFile() : mFolder(configFolder()) {}

std::string SettingsFile::path() const
{
    return mFolder.empty() ? "" : mFolder + "/" + kFileName;
}

Settings SettingsFile::load()
{
    Settings settings;
    if (mFolder.empty())
        return settings;
    Fd dir(open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        if (errno != ENOENT)
            platform::reportError("cannot read the settings", mFolder, std::strerror(errno));
        return settings;
    }
    std::string text;
    std::string why;
    switch (readText(dir.get(), text, why)) {
    case Read::kFailed:
        if (errno != ENOENT)
            platform::reportError("cannot read the settings", path(), std::strerror(errno));
        return settings;
    case Read::kOk:
        if (settings.parse(text, why))
            return settings;
        break;
    case Read::kDamaged:
        break;
    }
    const std::string aside = keepAside(dir.get());
    std::string reason = "damaged (" + why + ")";
    if (aside.empty())
        reason += ", and could not be kept aside (" + std::string(std::strerror(errno)) + "): using the defaults";
    else
        reason += ": kept as " + aside + ", using the defaults";
    platform::reportError("settings", path(), reason.c_str());
    return settings;
}

bool SettingsFile::save(const Settings& settings)
{
    auto failed = [](const std::string& where) {
        platform::reportError("cannot save the settings", where, std::strerror(errno));
        return false;
    };
    if (mFolder.empty()) {
        platform::reportError("cannot save the settings", "",
                              "no folder for them: neither XDG_CONFIG_HOME nor HOME is an absolute path");
        return false;
    }
    if (!makeFolders(mFolder))
        return failed(mFolder);
    Fd dir(open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return failed(mFolder);
    Fd lock(lockFolder(dir.get()));
    if (lock.get() < 0)
        return failed(mFolder + "/" + kLockName);
    if (!writeNew(dir.get(), settings.format()))
        return failed(mFolder + "/" + kNewName);
    if (renameat(dir.get(), kNewName, dir.get(), kFileName) != 0) {
        const int error = errno;
        unlinkat(dir.get(), kNewName, 0);
        errno = error;
        return failed(mFolder + "/" + kNewName);
    }
    if (fsync(dir.get()) != 0)
        return failed(mFolder);
    return true;
}

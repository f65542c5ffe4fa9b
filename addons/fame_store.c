/*
 * Adds one finished game to a ranked table on disk and reads that table back for display.
 * fame_record finds and creates the data folder, takes a file lock, reads the table, inserts the
 * entry and passes the result to save, which formats it, sets a damaged file aside, writes a new
 * file and renames it into place. fame_read goes only as far as the reading, with no lock and
 * without creating anything. The helpers that touch files report failure through errno, so they
 * restore it after cleanup calls and their callers turn it into text at once.
 */
#include "fame_store.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char table_name[] = "hall-of-fame";
static const char lock_name[] = "hall-of-fame.lock";
static const char new_name[] = "hall-of-fame.new";

/* How long a game waits for others saving their results: 10 s in steps of 10 ms. */
#define LOCK_TRIES 1000

/* With a null `leaf` the message names the folder alone; otherwise step "reading", folder "/a" and
   leaf "b" give "reading /a/b: " and the error's text. */
static void describe(char* out, size_t size, const char* step, const char* folder, const char* leaf, int error)
{
    snprintf(out, size, "%s %s%s%s: %s", step, folder, leaf ? "/" : "", leaf ? leaf : "", strerror(error));
}

static void set_problem(struct fame_outcome* o, const char* step, const char* folder, const char* leaf, int error)
{
    describe(o->problem, sizeof o->problem, step, folder, leaf, error);
}

static const char no_folder[] = "no folder for it: neither XDG_DATA_HOME nor HOME is an absolute path";

/* Tries XDG_DATA_HOME, then HOME, then the password entry, skipping a variable that is not an
   absolute path. A path that does not fit in `size` gives -1 rather than a cut name, which would
   point at another folder. */
static int data_folder(char* out, size_t size)
{
    const char* data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return (size_t)snprintf(out, size, "%s/zorpwack", data) < size ? 0 : -1;
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return (size_t)snprintf(out, size, "%s/.local/share/zorpwack", home) < size ? 0 : -1;
    struct passwd pw;
    struct passwd* found = NULL;
    char buffer[4096];
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) != 0 || !found || found->pw_dir[0] != '/')
        return -1;
    return (size_t)snprintf(out, size, "%s/.local/share/zorpwack", found->pw_dir) < size ? 0 : -1;
}

/* Creates the folder and those above it that are missing, private to the user. */
static int make_folders(char* path)
{
    /* Cuts the path at one slash after another and creates each prefix: "/a/b/c" makes "/a",
       "/a/b", then the whole path once no slash is left. The search starts at path + 1 so that the
       leading slash does not yield an empty name. */
    for (char* slash = strchr(path + 1, '/');; slash = strchr(slash + 1, '/')) {
        if (slash)
            *slash = '\0';
        const int made = mkdir(path, 0700);
        const int error = errno;
        /* Put back before any return, because the caller uses the same buffer to open the folder
           or to name it in a message. errno is saved first for the test below. */
        if (slash)
            *slash = '/';
        if (made != 0 && error != EEXIST) {
            errno = error;
            return -1;
        }
        if (!slash)
            return 0;
    }
}

/* Returns a descriptor that holds the lock, which lasts until the caller closes it. On failure or
   after the last try it returns -1 with errno set. */
static int lock_table(int dir)
{
    const int fd = openat(dir, lock_name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    for (int tries = 0;; ++tries) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        /* Only a lock held elsewhere or an interrupted call is worth another try; other errors end
           the wait at once. */
        if ((errno != EWOULDBLOCK && errno != EINTR) || tries == LOCK_TRIES) {
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

/* Leaves the table empty unless it returns FAME_READ_OK with records. A missing file counts as an
   empty table, so the first game needs no special case. After FAME_READ_FAILED errno holds the
   cause. */
static enum fame_read_state read_table(int dir, struct fame_table* table)
{
    table->count = 0;
    /* O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a pipe; the
       S_ISREG test below then turns it down. */
    const int fd = openat(dir, table_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return FAME_READ_OK;
        /* A link is not a file this game wrote. */
        return errno == ELOOP ? FAME_READ_DAMAGED : FAME_READ_FAILED;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return FAME_READ_FAILED;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return FAME_READ_DAMAGED;
    }
    /* The extra byte tells a file of exactly FAME_FILE_MAX bytes from a longer one: 4097 bytes
       read means too long, and the file is damaged instead of being silently cut. */
    char text[FAME_FILE_MAX + 1];
    size_t length = 0;
    while (length < sizeof text) {
        const ssize_t n = read(fd, text + length, sizeof text - length);
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR) {
            const int error = errno;
            close(fd);
            errno = error;
            return FAME_READ_FAILED;
        }
        if (n > 0)
            length += (size_t)n;
    }
    close(fd);
    if (length > FAME_FILE_MAX || fame_parse(text, length, table) != 0) {
        /* fame_parse may have counted some good lines before the bad one; none of them is kept. */
        table->count = 0;
        return FAME_READ_DAMAGED;
    }
    return FAME_READ_OK;
}

/* Renames the damaged file to a dated name that no earlier one has taken. */
static int keep_aside(int dir, const char* folder, struct fame_outcome* o)
{
    char stamp[32];
    const time_t now = time(NULL);
    struct tm tm;
    if (localtime_r(&now, &tm) == NULL || strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm) == 0)
        strcpy(stamp, "undated");
    char aside[96];
    for (int i = 1; i < 100; ++i) {
        if (i == 1)
            snprintf(aside, sizeof aside, "%s.damaged-%s", table_name, stamp);
        else
            snprintf(aside, sizeof aside, "%s.damaged-%s-%d", table_name, stamp, i);
        struct stat st;
        /* renameat would silently replace an existing file, so the name is tested first. If the
           plain name is taken, "-2" is tried next, and so on up to "-99". */
        if (fstatat(dir, aside, &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (errno != ENOENT || renameat(dir, table_name, dir, aside) != 0)
            return -1;
        snprintf(o->kept_aside, sizeof o->kept_aside, "%s/%s", folder, aside);
        return 0;
    }
    errno = EEXIST;
    return -1;
}

/* write may take only part of the bytes, so the loop goes on from where it stopped; an interrupted
   call is simply repeated. */
static int write_all(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno != EINTR)
            return -1;
        if (n > 0) {
            bytes += n;
            length -= (size_t)n;
        }
    }
    return 0;
}

/* Writes and flushes the new file; on failure it is removed, `*step` says
 * what failed and errno why. */
static int write_new(int dir, const char* bytes, size_t length, const char** step)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    *step = "creating";
    int fd = openat(dir, new_name, flags, 0644);
    /* Only the lock's holder writes this file, so one found here was left by
     * a game that died, or planted; unlinking removes a link itself, never
     * what it points at. */
    if (fd < 0 && errno == EEXIST && unlinkat(dir, new_name, 0) == 0)
        fd = openat(dir, new_name, flags, 0644);
    if (fd < 0)
        return -1;

    /* Past a file-size limit the kernel sends SIGXFSZ, which would end the
     * whole game: held back in this thread, the write fails with EFBIG. */
    sigset_t xfsz;
    sigset_t saved;
    sigemptyset(&xfsz);
    sigaddset(&xfsz, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &xfsz, &saved);
    *step = "writing";
    int result = write_all(fd, bytes, length);
    if (result == 0) {
        *step = "flushing";
        /* The data must reach the disk before save renames the file, or a crash could leave the
           table's name on a file without its contents. */
        result = fsync(fd);
    }
    int error = errno;
    if (close(fd) != 0 && result == 0) {
        *step = "closing";
        result = -1;
        error = errno;
    }
    const struct timespec now = {0, 0};
    /* A blocked SIGXFSZ stays pending and would strike as soon as the old mask returns. This takes
       it off the queue; the zero timeout makes the call return at once when there is none. */
    while (sigtimedwait(&xfsz, NULL, &now) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &saved, NULL);

    if (result != 0)
        unlinkat(dir, new_name, 0);
    errno = error;
    return result;
}

/* Needs the lock held, since the name of the new file is shared by all games. Sets `saved` once
   the rename has succeeded, and `problem` on any failure. */
static void save(int dir, const char* folder, enum fame_read_state state, struct fame_outcome* o)
{
    char bytes[FAME_FILE_MAX];
    /* Formatting comes first, so that a table that does not fit changes nothing on disk. The
       largest table takes 24 bytes of header and ten lines of 76, 784 in all. */
    const int length = fame_format(&o->table, bytes, sizeof bytes);
    const char* step = "formatting";
    if (length < 0) {
        set_problem(o, step, folder, table_name, EOVERFLOW);
        return;
    }
    /* The damaged file has to move away before the rename below, which would otherwise overwrite
       it. */
    if (state == FAME_READ_DAMAGED && keep_aside(dir, folder, o) != 0) {
        set_problem(o, "keeping aside the damaged", folder, table_name, errno);
        return;
    }
    if (write_new(dir, bytes, (size_t)length, &step) != 0) {
        set_problem(o, step, folder, new_name, errno);
        return;
    }
    if (renameat(dir, new_name, dir, table_name) != 0) {
        const int error = errno;
        unlinkat(dir, new_name, 0);
        set_problem(o, "renaming", folder, new_name, error);
        return;
    }
    /* Set before the folder is flushed: the new table is already in place, so a failure there
       leaves both `saved` and `problem` set. */
    o->saved = 1;
    if (fsync(dir) != 0)
        set_problem(o, "flushing the folder", folder, NULL, errno);
}

void fame_record(const struct fame_entry* entry, struct fame_outcome* o)
{
    /* Clears the table's count and both strings, which callers test for being empty. */
    memset(o, 0, sizeof *o);
    char folder[PATH_MAX];
    int dir = -1;
    if (data_folder(folder, sizeof folder) != 0)
        snprintf(o->problem, sizeof o->problem, "%s", no_folder);
    else if (make_folders(folder) != 0)
        set_problem(o, "creating", folder, NULL, errno);
    else if ((dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
        set_problem(o, "opening", folder, NULL, errno);
    /* `dir` is still -1 if any step above failed. The game is then ranked in an empty table, so
       the caller has something to show. */
    if (dir < 0) {
        o->rank = fame_insert(&o->table, entry);
        return;
    }

    const int lock = lock_table(dir);
    if (lock < 0)
        set_problem(o, "locking", folder, lock_name, errno);
    /* Read even without the lock, so that the outcome shows the table as it would have been;
       saving does require the lock. */
    const enum fame_read_state state = read_table(dir, &o->table);
    if (state == FAME_READ_FAILED)
        set_problem(o, "reading", folder, table_name, errno);
    o->rank = fame_insert(&o->table, entry);
    /* An unreadable table is never replaced: its records would be lost. */
    if (lock >= 0 && state != FAME_READ_FAILED)
        save(dir, folder, state, o);
    if (lock >= 0)
        close(lock);
    close(dir);
}

enum fame_read_state fame_read(struct fame_table* table, char* problem, size_t size)
{
    table->count = 0;
    problem[0] = '\0';
    char folder[PATH_MAX];
    if (data_folder(folder, sizeof folder) != 0) {
        snprintf(problem, size, "%s", no_folder);
        return FAME_READ_FAILED;
    }
    /* Renames are whole, so the file read is the old table or the new one. */
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    /* A folder that does not exist yet means that nothing was recorded, which is an empty table
       and not an error. */
    if (dir < 0) {
        if (errno == ENOENT)
            return FAME_READ_OK;
        describe(problem, size, "opening", folder, NULL, errno);
        return FAME_READ_FAILED;
    }
    const enum fame_read_state state = read_table(dir, table);
    if (state == FAME_READ_FAILED)
        describe(problem, size, "reading", folder, table_name, errno);
    close(dir);
    return state;
}

// The end of a game as the game handles it, for the hall-of-fame tests: the
// application's own add-on path, with a stand-in for the alert the game
// exports. A process of its own, so that a test can limit it, drop its
// privileges, start twenty at once or kill it half-way.
//
//   fame_ender ADDON_FOLDER ZORPS SHOTS [--fsize BYTES] [--as-nobody] [--die-at-rename] [--wait]
//   fame_ender ADDON_FOLDER --show
//
//   --show            chooses "Hall of Fame..." in the menu instead, when
//                     the add-on offers it; exit status 4 when it does not
//   --fsize BYTES     a file-size limit (RLIMIT_FSIZE), as a full disk would
//   --as-nobody       runs as the user nobody, when started as root
//   --die-at-rename   killed (SIGKILL) when the add-on renames its new file
//                     into place, after writing it
//   --wait            waits until standard input is closed, then ends the game
//
// The alert comes out on standard output as "ALERT <title>\n<text>\n".
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CApplication.h"
#include "platform/files/Entry.h"

namespace {

bool gDieAtRename = false;

}  // namespace

extern "C" void zorpwack_show_alert(const char* title, const char* text)
{
    std::printf("ALERT %s\n%s\n", title, text);
    std::fflush(stdout);
}

// Stands in for the C library's for the add-on, which renames its new file
// into place with it: the process dies between writing and renaming.
extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if (gDieAtRename && std::strcmp(from, "hall-of-fame.new") == 0)
        raise(SIGKILL);
    using Rename = int (*)(int, const char*, int, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat"));
    return real(fromDir, from, toDir, to);
}

int main(int argc, char** argv)
{
    CApplication application;
    platform::Entry folder;
    if (argc == 3 && std::strcmp(argv[2], "--show") == 0) {
        if (folder.SetTo(argv[1]) != platform::kOk || application.mAddOnDir.SetTo(folder) != platform::kOk)
            return 3;
        if (!application.offersFame())
            return 4;
        application.showFame();
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: fame_ender ADDON_FOLDER ZORPS SHOTS [options] | ADDON_FOLDER --show\n");
        return 2;
    }
    bool wait = false;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fsize") == 0 && i + 1 < argc) {
            const rlim_t bytes = std::strtoull(argv[++i], nullptr, 10);
            const rlimit limit{bytes, bytes};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 3;
        } else if (std::strcmp(argv[i], "--as-nobody") == 0) {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                return 3;
        } else if (std::strcmp(argv[i], "--die-at-rename") == 0) {
            gDieAtRename = true;
        } else if (std::strcmp(argv[i], "--wait") == 0) {
            wait = true;
        } else {
            return 2;
        }
    }
    if (wait) {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }

    if (folder.SetTo(argv[1]) != platform::kOk || application.mAddOnDir.SetTo(folder) != platform::kOk)
        return 3;
    application.callEndAddOn(int32_t(std::strtol(argv[2], nullptr, 10)), int32_t(std::strtol(argv[3], nullptr, 10)));
    return 0;
}

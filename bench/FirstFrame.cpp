// Start-up as a player sees it: the time from starting a program to the
// first frame of real content in its window, watched from outside through
// the X server, so that the program under test does nothing for the watch.
//   first_frame [--timeout SECONDS] -- COMMAND [ARG]...
// Prints the milliseconds, and the processor time in milliseconds the
// program's threads had taken by then (in steps of the kernel's clock tick),
// on standard output and ends the program (whose own standard output goes to
// /dev/null). "Real
// content" is a square of the frame's playfield (frame pixels 200-263 x
// 100-163, at the window's factor) showing at least four colours: the game's
// ground or the floor's pattern, where before there was one flat colour.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace {

constexpr int kFrameWidth = 641;
constexpr int kSquareX = 200;
constexpr int kSquareY = 100;
constexpr int kSquare = 64;
constexpr size_t kColours = 4;

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The window may go or not be viewable yet while we look: not a failure.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool showsContent(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    const int factor = attributes.width >= kFrameWidth ? attributes.width / kFrameWidth : 1;
    const int x = kSquareX * factor, y = kSquareY * factor, size = kSquare * factor;
    if (x + size > attributes.width || y + size > attributes.height)
        return false;
    XImage* image = XGetImage(display, window, x, y, unsigned(size), unsigned(size), AllPlanes, ZPixmap);
    if (!image)
        return false;
    std::set<unsigned long> colours;
    for (int j = 0; j < size && colours.size() < kColours; j += factor)
        for (int i = 0; i < size && colours.size() < kColours; i += factor)
            colours.insert(XGetPixel(image, i, j));
    XDestroyImage(image);
    return colours.size() >= kColours;
}

// utime + stime of the whole process, those of ended threads included.
long cpuMilliseconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return -1;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The name may hold spaces and parentheses: the fields follow the last ')'.
    const char* fields = read ? std::strrchr(line, ')') : nullptr;
    unsigned long user = 0, system = 0;
    if (!fields || std::sscanf(fields + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return long((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

int finish(pid_t child, int status)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    double timeout = 10;
    int first = 1;
    if (first + 1 < argc && std::strcmp(argv[first], "--timeout") == 0) {
        timeout = std::atof(argv[first + 1]);
        first += 2;
    }
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--timeout SECONDS] -- COMMAND [ARG]...\n", argv[0]);
        return 2;
    }
    char** command = argv + first + 1;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        // Its trace lines would only mix with the figure.
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }

    Window window = 0;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (now() - start < timeout * 1e3) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && window == 0)
                window = event.xmap.window;
        }
        if (window != 0 && showsContent(display, window)) {
            const double elapsed = now() - start;
            std::printf("%.1f %ld\n", elapsed, cpuMilliseconds(child));
            return finish(child, 0);
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s: %s ended before showing a frame\n", argv[0], command[0]);
            return 1;
        }
        poll(&fd, 1, 1);
    }
    std::fprintf(stderr, "%s: no frame from %s within %.0f s\n", argv[0], command[0], timeout);
    return finish(child, 1);
}

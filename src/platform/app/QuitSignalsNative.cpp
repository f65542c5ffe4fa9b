#include "platform/app/QuitSignals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// A start-up takes a fraction of this; one that takes longer waits for
// something that won't come.
constexpr bigtime_t kStartUpPatience = 2000000;

}  // namespace

QuitSignals::QuitSignals(Application& application, bigtime_t patience)
    : mApplication(application), mPatience(patience)
{
    sigemptyset(&mSignals);
    sigaddset(&mSignals, SIGINT);
    sigaddset(&mSignals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &mSignals, &mOldMask) != 0)
        return;
    mSignalFd = signalfd(-1, &mSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    mStopFd = eventfd(0, EFD_CLOEXEC);
    if (mSignalFd < 0 || mStopFd < 0) {
        if (mSignalFd >= 0)
            close(mSignalFd);
        if (mStopFd >= 0)
            close(mStopFd);
        mSignalFd = mStopFd = -1;
        pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
        return;
    }
    mThread = std::thread(&QuitSignals::watch, this);
}

QuitSignals::~QuitSignals()
{
    if (!mThread.joinable())
        return;
    const uint64_t one = 1;
    while (write(mStopFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    mThread.join();
    // Signals that came too late to be read asked for the quit that is
    // happening now: they must not kill the process on its way out.
    signalfd_siginfo info;
    while (read(mSignalFd, &info, sizeof info) == ssize_t(sizeof info)) {
    }
    close(mSignalFd);
    close(mStopFd);
    pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
}

void QuitSignals::watch()
{
    bigtime_t signalled = 0;  // when the first signal came
    for (;;) {
        int timeout = -1;
        if (signalled != 0) {
            const bigtime_t now = system_time();
            const bool startingUp = !mApplication.IsRunning();
            const bigtime_t deadline = signalled + (startingUp ? std::min(kStartUpPatience, mPatience) : mPatience);
            if (now >= deadline) {
                std::fprintf(stderr, "zorpwack: still not %s %.1f s after the quit signal: ending now\n",
                             startingUp ? "started" : "closed", double(now - signalled) / 1e6);
                std::_Exit(1);
            }
            bigtime_t left = deadline - now;
            if (startingUp)
                left = std::min<bigtime_t>(left, 100000);  // to see the start-up end
            timeout = int(left / 1000) + 1;
        }
        pollfd fds[2] = {{mSignalFd, POLLIN, 0}, {mStopFd, POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;  // the signals stay blocked: a quit by the menu still works
        }
        if (fds[1].revents != 0)
            return;
        signalfd_siginfo info;
        while (read(mSignalFd, &info, sizeof info) == ssize_t(sizeof info)) {
            if (signalled == 0) {
                signalled = system_time();
                mApplication.PostMessage(kQuitRequested);
            } else {
                mApplication.HurryQuit();
            }
        }
    }
}

}  // namespace platform

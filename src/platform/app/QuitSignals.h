#pragma once
#include <signal.h>

#include <thread>

#include "platform/core/Time.h"

namespace platform {

class Application;

// Turns SIGINT and SIGTERM into quit requests posted to the application, so
// that Ctrl+C in a terminal or a plain `kill` ends the game the way its Quit
// menu does, alerts and all. A second signal, while that quit is under way,
// hurries it. Should the process still be there `patience` µs after the
// first signal, or still be starting up two seconds after it (something
// waits for a display that never answers), it ends at once with status 1.
// Create it on the main thread before any other thread starts: the two
// signals are blocked in the creating thread, every thread started later
// inherits that, and a thread of its own reads them from a signalfd.
class QuitSignals {
public:
    QuitSignals(Application& application, bigtime_t patience);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the signals could not be taken over; they then keep their
    // default action.
    bool IsWatching() const { return mThread.joinable(); }

private:
    void watch();

    Application& mApplication;
    const bigtime_t mPatience;
    sigset_t mSignals;
    sigset_t mOldMask;
    int mSignalFd = -1;
    int mStopFd = -1;  // an eventfd that tells the watching thread to end
    std::thread mThread;
};

}  // namespace platform

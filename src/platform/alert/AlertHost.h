#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Rect.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class AlertPanel;
class WindowPresenter;

// The alerts a window shows beside itself: modal, the last opened on top.
// Any thread may ask for one and wait for its answer; the window's thread
// opens, routes and closes them, since it alone makes SDL video calls.
//
// Opening an alert gives it the keyboard; closing the last one hands the
// keyboard back to the window and raises it, with or without a window
// manager (without one, nobody else would, and no window would get keys).
// While an alert is up, Return and Escape typed into the window answer the
// top alert, releases (a button coming up, the pointer leaving) still reach
// the window, and the window's other input is dropped.
//
// In the browser (AlertHostWeb.cpp) the page has one canvas: alerts have no
// windows of their own but are drawn over the window's frame (ComposeOver),
// and the window's input goes to them the same way.
class AlertHost {
public:
    AlertHost();
    ~AlertHost();
    AlertHost(const AlertHost&) = delete;
    AlertHost& operator=(const AlertHost&) = delete;

    // Any thread: keeps the panel for the window's thread to open. The
    // answer is the button chosen, or -1 when the alert can't be shown.
    std::future<int32_t> Add(std::unique_ptr<AlertPanel> panel);

    // The rest runs on the window's thread.

    // Opens the alerts that wait, centred on `area` of the frame; while the
    // application is quitting they are answered with their Escape button instead.
    void OpenWaiting(WindowPresenter& parent, Rect area);
    bool IsUp() const;
    // Takes the event if it is an alert's or waits behind the alerts; false
    // when it goes on to the window as usual.
    bool Take(const SDL_Event& event, WindowPresenter& parent);
    // Answers every alert, open or waiting, with its Escape button.
    void Dismiss(WindowPresenter& parent);
    // The window is closing: every alert is answered -1 and its SDL window destroyed.
    void CloseAll();

    // Draws the alerts shown over the window's frame, `width` x `height`
    // ARGB pixels; there are none where alerts have windows of their own.
    // Called with the window locked.
    void ComposeOver(uint32_t* frame, int width, int height) const;
    // Whether what ComposeOver draws changed since the last call.
    bool TakeFrameChange();

private:
    // Where an open alert shows, each build's own: a window of its own
    // (AlertHostNative.cpp), or a place over the window's frame
    // (AlertHostWeb.cpp); and taking it off the screen.
    struct Shown;
    struct Hide {
        void operator()(Shown* shown) const;
    };
    using ShownPtr = std::unique_ptr<Shown, Hide>;
    struct Hosted {
        std::unique_ptr<AlertPanel> panel;
        std::promise<int32_t> answer;
        ShownPtr shown;  // while open
    };
    using List = std::vector<std::unique_ptr<Hosted>>;

    // Answers the alert and closes what shows it; one that was open hands
    // the keyboard on to the alert now on top, or back to the window.
    void finish(List::iterator it, int32_t answer, WindowPresenter& parent);
    Hosted* topOpen() const;
    List::iterator find(const Hosted* alert);

    // Each build's own, with mMutex held. Shows the panel centred on `area`
    // of the frame; null when it can't be shown.
    ShownPtr show(AlertPanel& panel, WindowPresenter& parent, Rect area);
    // Takes the event if it is for what shows an open alert (its window, a
    // press on it over the frame); false when Take goes on.
    bool takeShown(const SDL_Event& event, WindowPresenter& parent);
    // An open alert went: the one now on top, or the window, comes forward.
    void closed(WindowPresenter& parent);

    mutable std::mutex mMutex;
    List mAlerts;                     // guarded by mMutex
    bool mClosed = false;             // guarded by mMutex
    bool mFrameChanged = false;       // guarded by mMutex; alerts over the frame only
};

}  // namespace platform

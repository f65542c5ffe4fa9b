#pragma once
#include <memory>

struct SDL_Cursor;

namespace platform {

class Cursor;

// The pointer's shape over a window: the desktop's arrow, or a view's own
// cursor made at the window's whole factor. A new SDL cursor is made only
// when the shape or the factor changes, not as the pointer goes from view
// to view. Window thread only: SDL's cursor calls are video calls.
class WindowCursor {
public:
    WindowCursor();
    ~WindowCursor();
    WindowCursor(const WindowCursor&) = delete;
    WindowCursor& operator=(const WindowCursor&) = delete;

    // Shows `cursor` magnified `factor` times, or the arrow for none (or
    // when SDL can't make it).
    void Show(const std::shared_ptr<const Cursor>& cursor, int factor);

private:
    SDL_Cursor* mArrow = nullptr;  // the arrow, or SDL's default when the system has none
    bool mOwnArrow = false;
    std::shared_ptr<const Cursor> mSource;  // the shape mMade was made from
    int mMadeFactor = 0;
    SDL_Cursor* mMade = nullptr;
    SDL_Cursor* mShown = nullptr;
};

}  // namespace platform

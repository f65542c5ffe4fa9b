#pragma once
#include <cstdint>

#include "platform/Window.h"

class CViewEcran;

// The game window: the menu bar, the playfield view and the panel below it.
class CWinEcran : public platform::Window {
public:
    CWinEcran(platform::Rect frame, const char* title);

    bool init();
    // Scrolls the playfield view so that playfield pixel (x, y) is at its top-left.
    void setScroll(uint32_t x, uint32_t y);

    CViewEcran* mEcran1 = nullptr;  // the playfield
    CViewEcran* mEcran2 = nullptr;  // the weapon panel

    // Input and the quit handshake with the application.
    bool QuitRequested() override;
    void DispatchMessage(platform::Message* message, platform::View* target) override;
    // The menu's check mark follows the screen mode, however it was changed.
    void ScreenModeChanged(bool fullScreen) override;

protected:
    ~CWinEcran() override;

    bool mFirstQuit = true;
};

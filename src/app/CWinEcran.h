#pragma once
#include <cstdint>

#include "platform/window/Window.h"
#include "video/CScreen.h"

class CViewEcran;

// The game window: the menu bar, the playfield view and the panel below it.
// The video draws into the two views' bitmaps through the screen interface.
class CWinEcran : public platform::Window, public CScreen {
public:
    CWinEcran(platform::Rect frame, const char* title);

    // The game's window, made and shown; null when it can't be. A window whose
    // views failed stays with the application, which closes it.
    static CScreen* open();

    bool init();
    // Scrolls the playfield view so that playfield pixel (x, y) is at its top-left.
    void setScroll(uint32_t x, uint32_t y) override;
    bool getVideoBase(uint32_t screen, uint8_t*& base, uint32_t& length, uint32_t& bytesPerRow) override;
    void present(uint32_t screen) override;
    void present(uint32_t screen, const platform::DirtyTiles& areas) override;

    CViewEcran* mEcran1 = nullptr;  // the playfield
    CViewEcran* mEcran2 = nullptr;  // the weapon panel

    // Input and the quit handshake with the application.
    bool QuitRequested() override;
    void DispatchMessage(platform::Message* message, platform::View* target) override;
    // The menu's check marks follow the screen and fill modes, however they
    // were changed; the application hears of them, and of the window's
    // factor, to remember them.
    void ScreenModeChanged(bool fullScreen) override;
    void WindowScaleChanged(int factor) override;
    // The game pauses while the window is in the background or minimised,
    // while its menu is open and while an alert is up.
    void WindowActivated(bool active) override;
    void MenusBeginning() override;
    void MenusEnded() override;
    void AlertsShown(bool shown) override;
    void FillModeChanged(bool fill) override;

protected:
    ~CWinEcran() override;

    bool mFirstQuit = true;

private:
    CViewEcran* view(uint32_t screen) const { return screen == 0 ? mEcran1 : mEcran2; }
};

#include "../platform/SdlInput.h"
#include "EngineFixture.h"
#include "app/CWinEcran.h"
#include "platform/View.h"

// Function keys: the engine reads the scan code from the message that the
// game window is dispatching, so they are pressed here on a shown window.

namespace {

// Hands every key to the engine the way the game's views do.
class KeyView : public platform::View {
public:
    KeyView() : platform::View(platform::Rect(0, 0, 100, 100), "keys") {}
    void KeyDown(const char* bytes, int32_t numBytes) override
    {
        if (bytes && numBytes >= 1)
            gMoteur->keyDown(static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(bytes[0]))));
    }
};

}  // namespace

class WindowKeyTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        window = new CWinEcran(platform::Rect(100, 30, 740, 510), "Zorpwack keys");
        ASSERT_TRUE(window->Lock());
        auto* view = new KeyView;
        window->AddChild(view);
        view->MakeFocus();
        window->Unlock();
        window->Show();
        ASSERT_FALSE(window->IsHidden());
        video.mWindow = window;
    }

    void TearDown() override
    {
        video.mWindow = nullptr;
        if (window)
            window->Quit();
        EngineTest::TearDown();
    }

    CWinEcran* window = nullptr;
};

TEST_F(WindowKeyTest, FunctionKeysOneToEightChooseTheSlots)
{
    const struct {
        SDL_Keycode key;
        int32_t slot;  // -1: nothing posted
    } cases[] = {{SDLK_F1, 0}, {SDLK_F2, 1}, {SDLK_F3, 2}, {SDLK_F4, 3},  {SDLK_F5, 4},  {SDLK_F6, 5},
                 {SDLK_F7, 6}, {SDLK_F8, 7}, {SDLK_F9, -1}, {SDLK_F10, -1}, {SDLK_F12, -1}, {SDLK_ESCAPE, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        sdlinput::key(*window, c.key);
        ASSERT_TRUE(window->Sync());
        expectWeaponCommand(c.slot);
    }
    // Outside a dispatch there is no message to read a function key from.
    moteur.keyDown(0x10);
    EXPECT_FALSE(takeCommand().has_value());
}

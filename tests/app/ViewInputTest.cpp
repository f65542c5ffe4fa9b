// The views' input mapping, seen as the commands that reach the engine's port.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "SdlInput.h"
#include "app/CViewEcran.h"
#include "app/CWinEcran.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/core/Message.h"
#include "thread/CThread.h"

using platform::FourCC;
using platform::Point;
using platform::Rect;

namespace {

struct Command {
    uint32_t code;
    uint32_t value;
    intptr_t data;
};

class ViewInput : public testing::Test {
protected:
    void SetUp() override
    {
        gThreadMoteur = new CThread();
        ASSERT_TRUE(gThreadMoteur->launch([] {}, 1));  // only its port is used
        gMoteur = new CMoteur();
    }
    void TearDown() override
    {
        delete gMoteur;
        gMoteur = nullptr;
        gThreadMoteur->waitForEnd();
        delete gThreadMoteur;
        gThreadMoteur = nullptr;
    }

    // The one command the input posted, if any; more than one fails.
    std::optional<Command> posted()
    {
        Command command{};
        void* data = nullptr;
        if (!gThreadMoteur->receiveMessage(command.code, command.value, data))
            return std::nullopt;
        command.data = reinterpret_cast<intptr_t>(data);
        uint32_t code = 0, value = 0;
        EXPECT_FALSE(gThreadMoteur->receiveMessage(code, value, data)) << "a second command";
        return command;
    }

    // The input chose weapon `slot`, or posted nothing when `slot` is -1.
    void expectWeapon(int slot)
    {
        const std::optional<Command> command = posted();
        if (slot < 0) {
            EXPECT_FALSE(command.has_value());
            return;
        }
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->code, FourCC("mArm"));
        EXPECT_EQ(command->value, uint32_t(slot));
    }

    CViewEcran mPlayfield{true, Rect(0, 19, 1280, 739), Rect(0, 19, 1280, 739), "ecran1"};
    CViewEcran mPanel{false, Rect(0, 372, 640, 499), Rect(0, 372, 640, 499), "ecran2"};
};

TEST_F(ViewInput, PanelCellsChooseTheirSlotAndTheRestOfThePanelNothing)
{
    struct Case {
        Point where;
        int slot;  // -1: nothing
    } cases[] = {
        {{10, 10}, 0},   {{64, 0}, 1},  {{191.9f, 63.9f}, 2}, {{200, 10}, 3},  {{63, 64}, 4},
        {{100, 127}, 5}, {{130, 70}, 6}, {{200, 100}, 7},     {{255.9f, 127}, 7},
        {{256, 10}, -1}, {{256, 100}, -1}, {{639, 127}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.where.x << ", " << c.where.y << ")");
        mPanel.MouseDown(c.where);
        expectWeapon(c.slot);
    }
}

TEST_F(ViewInput, PlayfieldClickFiresAtTheTruncatedPosition)
{
    mPlayfield.MouseDown(Point(12.9f, 700.99f));
    const std::optional<Command> command = posted();
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->code, FourCC("mFuz"));
    EXPECT_EQ(command->value, 12u);
    EXPECT_EQ(command->data, 700);
}

TEST_F(ViewInput, KeysGoToTheEngineByTheirFirstByteFromEitherView)
{
    struct Case {
        const char* bytes;
        int32_t numBytes;
        int slot;  // -1: nothing
    } cases[] = {
        {"3", 1, 2},  {"e", 1, 4},  {"8x", 2, 7}, {"\x1b", 1, 7}, {"x", 1, -1},
        // A byte from 0x80 up is not a slot key, whatever its low bits.
        {"\xb1", 1, -1}, {"\xc3\xa9", 2, -1}, {"3", 0, -1}, {nullptr, 1, -1},
    };
    for (CViewEcran* view : {&mPlayfield, &mPanel}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << view->Name() << " " << (c.bytes ? c.bytes : "null"));
            view->KeyDown(c.bytes, c.numBytes);
            expectWeapon(c.slot);
        }
    }
}

// Which function key was pressed is only in the message the game window is
// dispatching: the views turn F1 to F8 into the digits of their slots.
TEST_F(ViewInput, FunctionKeysOneToEightChooseTheSlotsInTheGameWindow)
{
    auto* window = new CWinEcran(Rect(100, 30, 740, 510), "Zorpwack keys");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(window->init());
    testing::internal::GetCapturedStdout();
    const struct {
        SDL_Keycode key;
        int slot;  // -1: nothing
    } cases[] = {{SDLK_F1, 0}, {SDLK_F2, 1}, {SDLK_F3, 2}, {SDLK_F4, 3},   {SDLK_F5, 4},   {SDLK_F6, 5},
                 {SDLK_F7, 6}, {SDLK_F8, 7}, {SDLK_F9, -1}, {SDLK_F10, -1}, {SDLK_F12, -1}, {SDLK_ESCAPE, 7}};
    for (CViewEcran* view : {window->mEcran1, window->mEcran2}) {
        ASSERT_TRUE(window->Lock());
        view->MakeFocus(true);
        window->Unlock();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << view->Name() << " " << SDL_GetKeyName(c.key));
            sdlinput::key(*window, c.key);
            ASSERT_TRUE(window->Sync());
            expectWeapon(c.slot);
        }
    }
    // Outside a dispatch there is no message to read a function key from.
    const char functionKey = char(platform::kFunctionKey);
    window->mEcran1->KeyDown(&functionKey, 1);
    expectWeapon(-1);
    testing::internal::CaptureStdout();
    window->Quit();
    testing::internal::GetCapturedStdout();
}

}  // namespace

/*
 * Calls the engine's mouse and key handlers directly and checks what they leave behind: a command
 * in the engine's port, a change in the live pointer, or both. The engine's loop runs on no thread
 * of its own here, so a test reads the port with takeCommand, the pointer with pointer(), and runs
 * a frame itself when the effect needs one. The cases of a table share one engine, so state that
 * would carry over is put back before each. Positions are in playfield pixels; the scrolling tests
 * add the view's origin to get them.
 */
#include "EngineFixture.h"
#include "platform/view/View.h"

// Player input on the window's thread, and scrolling the view.

class InputTest : public EngineTest {
protected:
    // The live pointer, as the next frame will take it.
    SFrameInput pointer()
    {
        // A local copy, so looking at the pointer leaves the engine's own mFrame as the last frame
        // or latch() set it.
        SFrameInput frame{};
        moteur.mInputs.takePointer(frame);
        return frame;
    }
};

TEST_F(InputTest, PressPostsTheShotOfTheFireModeOnly)
{
    const struct {
        int32_t mode;
        uint32_t code;  // 0: nothing posted
    } cases[] = {{0, platform::FourCC("mFuz")}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, platform::FourCC("mExp")},
                 {6, platform::FourCC("mElc")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        moteur.mMode = c.mode;
        // Undoes the press of the previous case, so fireHeld below comes from this case's press
        // alone.
        moteur.mouseUp();
        moteur.mouseDown(1234, -7);
        EXPECT_TRUE(pointer().fireHeld);
        EXPECT_FALSE(pointer().buttonUp);
        const auto command = takeCommand();
        if (!c.code) {
            // Modes 1 to 4 record the press as held without posting. Mode 1, for one, then fires
            // from the held state in the frame loop.
            EXPECT_FALSE(command.has_value());
            continue;
        }
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->code, c.code);
        EXPECT_EQ(command->value, 1234u);
        // The y goes through the port as a pointer; a negative value shows that its sign survives
        // the trip.
        EXPECT_EQ(command->data, -7);
    }
    EXPECT_EQ(pointer().mouseX, 0) << "a press does not move the aim";
}

TEST_F(InputTest, ButtonStateAcrossLeavingAndReenteringTheView)
{
    enum Event { Down, Up, Enter, Inside, Exit };
    const struct {
        const char* name;
        std::vector<Event> events;
        // Not opposites: with the button down and the pointer outside, both are false. A release
        // made outside shows as up once the pointer is back.
        bool held, up;
    } cases[] = {
        {"press", {Down}, true, false},
        {"release", {Down, Up}, false, true},
        {"leave while held", {Down, Exit}, false, false},
        {"come back still held", {Down, Exit, Enter}, true, false},
        {"released outside, then back", {Down, Exit, Up, Enter}, false, true},
        {"moving inside keeps it held", {Down, Inside, Inside}, true, false},
        {"entering with the button up", {Enter}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.mMode = 2;  // the marker: presses post nothing
        moteur.mouseUp();
        for (Event e : c.events) {
            switch (e) {
            case Down: moteur.mouseDown(300, 300); break;
            case Up: moteur.mouseUp(); break;
            case Enter: moteur.mouseMoved(300, 300, 0); break;
            case Inside: moteur.mouseMoved(310, 300, 1); break;
            case Exit: moteur.mouseMoved(-1, 300, 2); break;
            }
        }
        EXPECT_EQ(pointer().fireHeld, c.held);
        EXPECT_EQ(pointer().buttonUp, c.up);
    }
}

TEST_F(InputTest, AutomaticRifleStopsOutsideTheViewAndResumesOnReturn)
{
    moteur.keep(0);
    moteur.changementArme(1);
    // With the view at the origin, playfield and view positions are equal, and (300, 200) is clear
    // of the scrolling margins, so no frame shifts the aim.
    moteur.setView(0, 0);
    moteur.mouseMoved(300, 200, 1);
    moteur.mouseDown(300, 200);
    const struct {
        const char* name;
        int32_t x;
        uint32_t transit;
        bool fires;
    } steps[] = {{"held", 300, 1, true}, {"left the view", -3, 2, false}, {"back", 300, 0, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        moteur.mouseMoved(s.x, 200, s.transit);
        const uint32_t shots = moteur.mShots;
        moteur.runFrame();
        EXPECT_EQ(moteur.mShots, shots + (s.fires ? 1 : 0));
        // The mark is 32 x 32 and centred on the pointer, so its top left corner is at 300 - 16
        // and 200 - 16.
        EXPECT_EQ(video.pixel(284, 184) == FakeVideo::colour(13), s.fires) << "pointer mark";
    }
    moteur.mouseUp();
    const uint32_t shots = moteur.mShots;
    moteur.runFrame();
    EXPECT_EQ(moteur.mShots, shots);
}

TEST_F(InputTest, KeysChooseSlots)
{
    const struct {
        // Compared as a whole, not by its low byte: 0x131 ends in 0x31, the code of '1', and must
        // still choose nothing.
        uint32_t key;
        int32_t slot;  // -1: nothing posted
    } cases[] = {
        {'1', 0}, {'f', 0}, {'F', 0}, {'2', 1}, {'u', 1}, {'U', 1}, {'3', 2}, {'c', 2}, {'C', 2},
        {'4', 3}, {'r', 3}, {'R', 3}, {'5', 4}, {'e', 4}, {'E', 4}, {'6', 5}, {'m', 5}, {'M', 5},
        {'7', 6}, {'l', 6}, {'L', 6}, {'8', 7}, {0x1B, 7},
        {'0', -1}, {'9', -1}, {'x', -1}, {' ', -1}, {0xFFFFFFB1u, -1}, {0x131, -1},
        {0x10, -1},  // the views turn F1-F8 into digits; the bare function-key byte is nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        moteur.keyDown(c.key);
        // Takes the command out as well, so the next key starts with an empty port.
        expectWeaponCommand(c.slot);
    }
}

TEST_F(InputTest, RedrawRequestPostsRdrw)
{
    moteur.redrawArme();
    const auto command = takeCommand();
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->code, platform::FourCC("rdrw"));
    EXPECT_EQ(command->value, 0u);
    EXPECT_EQ(command->data, 0);
}

TEST_F(InputTest, ScrollingFollowsThePointerNearTheViewEdges)
{
    // A step is 10 pixels, and each axis moves on its own. Left and up are cut off at 0, so 5
    // becomes 0. Right and down are refused near the end instead: x goes from 620 to 630 but not
    // on from there, y goes from 350 to 360 but stays at 358.
    const struct {
        const char* name;
        int32_t viewX, viewY;
        int32_t rx, ry;  // pointer in the view
        // Only 1, moving inside, scrolls; 0, 2 and 3 leave the view alone even with the pointer in
        // a margin.
        uint32_t transit;
        int32_t endX, endY;
    } cases[] = {
        {"left, clamped at 0", 5, 100, 30, 150, 1, 0, 100},
        {"left", 100, 100, 63, 150, 1, 90, 100},
        {"left margin edge", 100, 100, 64, 150, 1, 100, 100},
        {"up, clamped at 0", 100, 7, 300, 10, 1, 100, 0},
        {"right", 100, 100, 577, 150, 1, 110, 100},
        {"right margin edge", 100, 100, 576, 150, 1, 100, 100},
        {"right stops at 630", 630, 100, 600, 150, 1, 630, 100},
        {"right from 620", 620, 100, 600, 150, 1, 630, 100},
        {"from the start no further right or down", 640, 360, 600, 300, 1, 640, 360},
        {"down", 100, 100, 300, 289, 1, 100, 110},
        {"down stops at 358", 100, 358, 300, 300, 1, 100, 358},
        {"down from 350 to 360", 100, 350, 300, 300, 1, 100, 360},
        {"diagonal", 100, 100, 10, 300, 1, 90, 110},
        {"at 0 nothing to the left", 0, 0, 10, 10, 1, 0, 0},
        {"just entered", 100, 100, 10, 10, 0, 100, 100},
        {"left the view", 100, 100, 10, 10, 2, 100, 100},
        {"outside", 100, 100, 10, 10, 3, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.setView(c.viewX, c.viewY);
        // The video keeps a scroll position of its own. Without this, a case that does not scroll
        // would be compared with the position left by the one before.
        video.setScroll(c.viewX, c.viewY);
        moteur.mouseMoved(c.viewX + c.rx, c.viewY + c.ry, c.transit);
        // tryScroll is called outside a frame here, so the copy into mFrame that starts a frame
        // has to be made by hand.
        moteur.latch();
        moteur.tryScroll();
        EXPECT_EQ(moteur.mScrollX, c.endX);
        EXPECT_EQ(moteur.mScrollY, c.endY);
        EXPECT_EQ(video.scrollX(), uint32_t(c.endX));
        EXPECT_EQ(video.scrollY(), uint32_t(c.endY));
        // The pointer keeps its place in the view.
        EXPECT_EQ(pointer().mouseX, c.endX + c.rx);
        // This is the live pointer, not mFrame: when the view goes up from 7 to 0, a pointer at 17
        // must become 10, still 10 below the view's top.
        EXPECT_EQ(pointer().mouseY, c.endY + c.ry);
    }
}

TEST_F(InputTest, ScrollingRunsOncePerFrameUntilTheLimit)
{
    moteur.keep(0);
    moteur.startLoop();
    EXPECT_EQ(video.scrollX(), 640u);
    EXPECT_EQ(video.scrollY(), 360u);
    moteur.mouseMoved(640 + 20, 360 + 20, 1);
    int frames = 0;
    while ((moteur.mScrollX > 0 || moteur.mScrollY > 0) && frames < 100) {
        moteur.runFrame();
        frames++;
    }
    // x needs 640 / 10 = 64 frames and y only 360 / 10 = 36. The mouse is moved once, so this also
    // needs the pointer to travel with the view.
    EXPECT_EQ(frames, 64);
    EXPECT_EQ(pointer().mouseX, 20);
    EXPECT_EQ(pointer().mouseY, 20);
    moteur.mouseMoved(600, 300, 1);
    for (int f = 0; f < 100; f++)
        moteur.runFrame();
    // Seen from a view at (0, 0), the pointer at (600, 300) is in the right and lower margins. x
    // takes 63 steps and stops 10 short of where the game started.
    EXPECT_EQ(moteur.mScrollX, 630);
    EXPECT_EQ(moteur.mScrollY, 360);
}

// The window reports what the system gives, which may be far off while a
// button is held outside; the frames only ever see it within a view's size
// of the playfield, where their arithmetic holds.
TEST_F(InputTest, PointerFarOutsideIsKeptWithinAViewOfThePlayfield)
{
    moteur.keep(1);
    moteur.place(0, 600, 300);
    moteur.startLoop();
    moteur.mMode = 1;
    moteur.mouseMoved(INT32_MIN, INT32_MAX, platform::kInsideView);
    // The limits are one view beyond each side: x from -640 to 1919, y from -352 to 1071.
    EXPECT_EQ(pointer().mouseX, -640);
    EXPECT_EQ(pointer().mouseY, 720 + 352 - 1);
    // Only holds the button, for mode 1 to fire in the frame below; the press at (0, 0) leaves the
    // far aim as it is.
    moteur.mouseDown(0, 0);
    moteur.mouseMoved(INT32_MAX, INT32_MIN, platform::kEnteredView);
    EXPECT_EQ(pointer().mouseX, 1280 + 640 - 1);
    EXPECT_EQ(pointer().mouseY, -352);
    EXPECT_TRUE(moteur.frame());  // scrolls and fires there
}

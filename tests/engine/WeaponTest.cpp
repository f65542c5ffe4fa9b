/*
 * Checks the weapons by placing zorps at exact coordinates, firing by direct calls or through
 * frames, and comparing life, speed, heading, corpse and shot count with values worked out by
 * hand. Positions are top-left corners, while headings are taken from a point 16 pixels further
 * right and down. Pointer tests move the mouse, then latch, then choose the slot, because the
 * roller and the marker start from the latched pointer. Where the engine draws a random place, the
 * test seeds a generator of its own alike and repeats the draw.
 */
#include <bit>

#include "EngineFixture.h"

// Weapons: choosing a slot and the panel, the rifle and its fright, the
// explosive, electrocution and the roller.

using WeaponTest = EngineTest;

TEST_F(WeaponTest, SlotsSetTheFireModeAndLightTheirIcon)
{
    const struct {
        int32_t slot;
        int32_t mode;  // -1: unchanged
    } cases[] = {{0, 0}, {1, 1}, {2, 5}, {3, 6}, {4, 3}, {5, 2}, {6, 5}, {7, -1}, {8, -1}, {-1, -1}};
    for (const auto& c : cases) {
        // Two starting modes, so that a slot that changes nothing cannot be mistaken for one that
        // sets mode 0 or 1.
        for (int32_t before : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "slot " << c.slot << " from mode " << before);
            moteur.mMode = before;
            moteur.changementArme(c.slot);
            EXPECT_EQ(moteur.mMode.load(), c.mode < 0 ? before : c.mode);
            // Icons stand four to a row, 64 pixels apart: icon 5 is at (64, 64) and shows picture
            // 35 when lit, 27 when not. Slots 7, 8 and -1 light none.
            for (int32_t i = 0; i < 7; i++)
                EXPECT_TRUE(video.panelShows(64 * (i % 4), 64 * (i / 4), i == c.slot ? 30 + i : 22 + i)) << i;
            // The eighth cell, the quit slot's, keeps its unlit picture even when it is chosen.
            EXPECT_TRUE(video.panelShows(192, 64, 29));
            EXPECT_EQ(video.panelPixel(300, 10), FakeVideo::colour(21));
            // Only the quit slot reaches the application.
            auto message = posted();
            if (c.slot == 7) {
                ASSERT_TRUE(message.has_value());
                EXPECT_EQ(message->what, platform::kQuitRequested);
                message = posted();
            }
            EXPECT_FALSE(message.has_value());
        }
    }
}

TEST_F(WeaponTest, RifleKillsTheLowerIndexOfTwoOverlappingZorpsAndFrightensTheOther)
{
    moteur.keep(10);
    for (uint32_t i = 0; i < 10; i++)
        moteur.place(i, 1000, 600, 0, 3);
    // (120, 120) lies on both zorps, at 20, 20 within zorp 3 and 10, 15 within zorp 7. The others
    // wait out of reach at (1000, 600).
    moteur.place(3, 100, 100, 1, 3);
    moteur.place(7, 110, 105, 2, 3);
    moteur.tirFusil(120, 120);
    EXPECT_EQ(moteur.zorp(3).life, 0u);
    EXPECT_EQ(moteur.zorp(3).speed, 0);
    EXPECT_EQ(moteur.zorp(3).corpse, 0);
    EXPECT_EQ(moteur.zorp(3).dir, 1) << "the dead one is not frightened";
    EXPECT_EQ(moteur.zorp(7).life, 10u);
    // Half as fast again would be 4.5, but a moving zorp flees at 12 or more.
    EXPECT_EQ(moteur.zorp(7).speed, 12);
    EXPECT_EQ(moteur.mRemaining, 9u);
    EXPECT_EQ(moteur.mShots, 1u);
    EXPECT_EQ(std::popcount(moteur.mAhMask), 1);

    moteur.zorp(7).corpse = -6;  // freed from an electrocution earlier
    // The same shot now reaches zorp 7, because the dead zorp 3 no longer takes it.
    moteur.tirFusil(120, 120);
    EXPECT_EQ(moteur.zorp(7).life, 0u);
    EXPECT_EQ(moteur.zorp(7).corpse, -6) << "a rifle kill keeps the corpse";
    EXPECT_EQ(moteur.mShots, 2u);
}

TEST_F(WeaponTest, RifleFrightensTheZorpsAroundTheShotEvenWhenItMisses)
{
    // Shot at (50, 50): frightened are those with 0 <= x <= 130 and 0 <= y <= 130.
    const int32_t coords[] = {0, 60, 130, 131, 400};
    // 130 and 131 straddle the edge of the fright: the centre of a zorp at 130 is 130 + 16 - 50 =
    // 96 pixels from the shot on that axis, at 131 it is 97.
    moteur.keep(25);
    uint32_t i = 0;
    for (int32_t x : coords)
        for (int32_t y : coords)
            moteur.place(i++, x, y, 0.25, 3);
    // Cleared first, so that the flag found set below can only come from the miss.
    moteur.mScoreDirty = false;
    moteur.tirFusil(50, 50);
    EXPECT_EQ(moteur.mShots, 1u);
    EXPECT_TRUE(moteur.mScoreDirty);
    EXPECT_EQ(moteur.mRemaining, 25u);
    for (uint32_t k = 0; k < 25; k++) {
        const STortue& t = moteur.zorp(k);
        const bool near = t.x <= 130 && t.y <= 130;
        EXPECT_EQ(t.speed, near ? 12 : 3) << t.x << "," << t.y;
        if (near) {
            // atan2 gives the heading from the zorp's centre towards the shot; adding pi turns it
            // round.
            EXPECT_NEAR(t.dir, std::atan2(50.0 - (t.y + 16), 50.0 - (t.x + 16)) + kPi, 1e-12);
        } else {
            EXPECT_EQ(t.dir, 0.25);
        }
    }
}

TEST_F(WeaponTest, FleeSpeedAndHeading)
{
    // A flee speed is one and a half times the old one but at least 12, so 8 gives 12 and 10 gives
    // 15. A zorp standing still gets 4 instead.
    const struct {
        double speed, flee;
    } speeds[] = {{0, 4}, {0.5, 12}, {3, 12}, {8, 12}, {10, 15}, {12, 18}};
    // Zorp centres around a shot at (500, 300), and the heading away from it.
    const struct {
        // y grows downwards, so a zorp below the shot flees at pi / 2. The heading is not wrapped:
        // due right comes out as 2 pi, not 0, because atan2 gives pi there and pi is added.
        int32_t x, y;
        double dir;
    } places[] = {{534, 284, 2 * kPi}, {434, 284, kPi}, {484, 334, kPi / 2}, {484, 234, 3 * kPi / 2}};
    for (const auto& s : speeds) {
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << "speed " << s.speed << " at " << p.x << "," << p.y);
            moteur.keep(1);
            moteur.place(0, p.x, p.y, 1, s.speed);
            moteur.tirFusil(500, 300);
            EXPECT_DOUBLE_EQ(moteur.zorp(0).speed, s.flee);
            EXPECT_NEAR(moteur.zorp(0).dir, p.dir, 1e-12);
        }
    }
}

TEST_F(WeaponTest, ExplosionKillsEveryZorpInItsBoxEachWithACry)
{
    // Blast at (500, 300): killed are those with 388 <= x <= 612 and 188 <= y <= 412.
    const int32_t xs[] = {387, 388, 612, 613};
    const int32_t ys[] = {187, 188, 412, 413};
    moteur.keep(16);
    uint32_t i = 0;
    for (int32_t x : xs) {
        for (int32_t y : ys) {
            // Odd zorps stand still and even ones move at 10, so the dead are thrown at 4 and at
            // 15.
            moteur.place(i, x, y, 0, i % 2 ? 0 : 10);
            i++;
        }
    }
    moteur.tirExplose(500, 300);
    EXPECT_EQ(moteur.mShots, 1u);
    EXPECT_EQ(moteur.mRemaining, 12u);
    // Four bits for four deaths: no cry was drawn twice.
    EXPECT_EQ(std::popcount(moteur.mAhMask), 4);
    for (uint32_t k = 0; k < 16; k++) {
        const STortue& t = moteur.zorp(k);
        const bool inside = t.x >= 388 && t.x <= 612 && t.y >= 188 && t.y <= 412;
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
        EXPECT_EQ(t.life, inside ? 0u : 10u);
        if (inside) {
            EXPECT_EQ(t.corpse, 1);
            EXPECT_DOUBLE_EQ(t.speed, k % 2 ? 4 : 15);
            EXPECT_NEAR(t.dir, std::atan2(300.0 - (t.y + 16), 500.0 - (t.x + 16)) + kPi, 1e-12);
        }
    }
    // The corpses then slide away from the blast and end up stamped.
    for (int f = 0; f < 16; f++)
        moteur.bougeTortues(f % 2);
    for (uint32_t k = 0; k < 16; k++) {
        const STortue& t = moteur.zorp(k);
        if (t.life == 0) {
            EXPECT_FALSE(t.sliding);
            EXPECT_EQ(video.fondPixel(t.x, t.y), FakeVideo::colour(19));
        }
    }
    // Zorp 5 was thrown from (388, 188) with speed 4 up and to the left.
    EXPECT_EQ(moteur.zorp(5).x, 379);
    // The same nine pixels as in x: the centre (404, 204) is 96 left of the blast and 96 above it,
    // an exact diagonal.
    EXPECT_EQ(moteur.zorp(5).y, 179);
}

TEST_F(WeaponTest, ElectrocutionTogglesOneZorpAndAMissOnlyCounts)
{
    moteur.keep(2);
    moteur.place(0, 300, 300, 0, 7);
    moteur.place(1, 310, 310, 0, 7);
    // Each hit costs one life, from 10 down to 7, whether it catches the zorp or frees it. Speed 0
    // and corpse -6 stay through both.
    const struct {
        bool zapped;
        uint32_t life;
    } hits[] = {{true, 9}, {false, 8}, {true, 7}};
    uint32_t shots = 0;
    for (const auto& h : hits) {
        // (315, 315) is on both zorps, and only the lower index is touched.
        moteur.electrocuter(315, 315);
        EXPECT_EQ(moteur.mShots, ++shots);
        EXPECT_EQ(moteur.zorp(0).zapped, h.zapped);
        EXPECT_EQ(moteur.zorp(0).life, h.life);
        EXPECT_EQ(moteur.zorp(0).speed, 0);
        EXPECT_EQ(moteur.zorp(0).corpse, -6);
        EXPECT_EQ(moteur.zorp(1).life, 10u);
        EXPECT_EQ(moteur.zorp(1).speed, 7);
    }
    moteur.electrocuter(800, 600);
    EXPECT_EQ(moteur.mShots, ++shots);
    EXPECT_EQ(moteur.zorp(0).life, 7u);
    EXPECT_EQ(moteur.mRemaining, 2u);

    // With one life left the next hit kills, which lowers the count of the living and draws a cry,
    // as other deaths do.
    moteur.zorp(0).life = 1;
    moteur.electrocuter(315, 315);
    EXPECT_EQ(moteur.zorp(0).life, 0u);
    EXPECT_EQ(moteur.mRemaining, 1u);
    EXPECT_EQ(std::popcount(moteur.mAhMask), 1);
}

TEST_F(WeaponTest, RollerCrossesTheViewAndCountsOneShotWhenItEnds)
{
    // The start is the pointer's y less 64, but only above 64: 65 gives 1, while 64 stays 64. The
    // roller gains 8 a frame and ends once past its limit: 80 frames from x 0 reach 640, not yet
    // past the edge, so the 81st ends it at 648.
    const struct {
        int32_t viewX, viewY, mouseY;
        int32_t startY, frames, endX;
    } cases[] = {
        {0, 0, 300, 236, 81, 648},      // past the view's right edge
        {640, 360, 400, 336, 73, 1224}, // past x 1216 first
        {300, 100, 64, 64, 81, 948},
        {300, 100, 65, 1, 81, 948},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.viewX << "," << c.viewY);
        moteur.keep(0);
        moteur.mShots = 0;
        moteur.setView(c.viewX, c.viewY);
        moteur.mouseMoved(c.viewX + 100, c.mouseY, 0);
        moteur.mouseMoved(c.viewX + 100, c.mouseY, 1);
        moteur.latch();
        moteur.changementArme(4);
        ASSERT_EQ(moteur.mMode.load(), 3);
        EXPECT_EQ(moteur.mRouleauX, c.viewX);
        EXPECT_EQ(moteur.mRouleauY, c.startY);
        moteur.mouseMoved(c.viewX + 300, c.viewY + 150, 1);  // keeps the view still
        int frames = 0;
        // The limit of 200 frames makes a roller that never ends fail the test instead of hanging
        // it.
        while (moteur.mMode.load() == 3 && frames < 200) {
            // Read before the frame, since the picture drawn belongs to the phase the frame began
            // with.
            const uint32_t phase = moteur.mPhase;
            moteur.runFrame();
            frames++;
            if (moteur.mMode.load() == 3) {
                EXPECT_TRUE(video.shows(moteur.mRouleauX, moteur.mRouleauY, 14 + phase, 64));
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(moteur.mRouleauX, c.endX);
        EXPECT_EQ(moteur.mShots, 1u);
        // When the roller is done the engine goes back to mode 0, and the first icon is lit again.
        EXPECT_EQ(moteur.mMode.load(), 0);
        EXPECT_TRUE(video.panelShows(0, 0, 30));
    }
}

TEST_F(WeaponTest, RollerStartsAtARandomHeightWhenThePointerIsNotInTheView)
{
    // Only transit 1 counts as in the view, and then only down to y 656: the rows with 657 and 700
    // fall back to a random height.
    const struct {
        uint32_t transit;
        int32_t mouseY;
    } cases[] = {{3, 100}, {2, 100}, {0, 100}, {1, 657}, {1, 700}};
    for (int32_t viewY : {0, 40, 358}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "view y " << viewY << " transit " << c.transit);
            moteur.setView(200, viewY);
            moteur.mouseMoved(400, c.mouseY, c.transit);
            moteur.latch();
            for (unsigned seed = 1; seed < 20; seed++) {
                RandomNumbers random;
                random.seed(seed);
                // The low 15 bits are scaled to 0 to 287 below the view's top, then lowered by 64
                // if above 64, as a pointer's y is. With the view at 0 a draw of 16384 gives 144,
                // hence 80.
                int32_t expected = viewY + (random.next() & 0x7FFF) * 288 / 32768;
                if (expected > 64)
                    expected -= 64;
                moteur.mRandom.seed(seed);
                moteur.changementArme(4);
                EXPECT_EQ(moteur.mRouleauY, expected);
                EXPECT_EQ(moteur.mRouleauX, 200);
            }
        }
    }
}

// The window stores the pointer's fields one by one, so the engine may pair
// "in the view" with the position of a pointer that has just left it, here
// over the menu bar or beside the field's left edge. The roller and the
// marker must still be drawn inside the frame.
TEST_F(WeaponTest, RollerAndMarkerStayInTheFrameWhenThePointerLeavesBetweenReads)
{
    const struct {
        int32_t slot;
        int32_t mouseX, mouseY;
        int32_t x, y;  // where the sprite is drawn
    } cases[] = {
        {4, 100, -19, 0, 0},
        {4, 100, -1, 0, 0},
        {5, -5, 100, 0, 0},
        {5, -64, -19, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " pointer " << c.mouseX << "," << c.mouseY);
        moteur.keep(0);
        moteur.setView(0, 0);
        moteur.mouseMoved(c.mouseX, c.mouseY, 1);
        moteur.latch();
        moteur.changementArme(c.slot);
        // Slot 4 is the roller and slot 5 the marker, each with a position of its own. Both must
        // come out at 0 where the pointer's coordinate was negative.
        const int32_t x = c.slot == 4 ? moteur.mRouleauX : moteur.mMarkerX;
        const int32_t y = c.slot == 4 ? moteur.mRouleauY : moteur.mMarkerY;
        ASSERT_EQ(x, c.x);
        ASSERT_EQ(y, c.y);
        moteur.mouseUp();
        video.clearScreen(1);
        moteur.bougeTortues(0);
        EXPECT_TRUE(video.shows(x, y, c.slot == 4 ? 14 : 16, 64));
    }
}

TEST_F(WeaponTest, RollerCrushesOneZorpPerFrameAtEitherPoint)
{
    // Roller at (100, 200): its crushing points are (132, 232) and (164, 264).
    const struct {
        // The third case has a zorp under each point, and zorp 0 is under the second: the order of
        // the zorps decides, not that of the points. In the last case each zorp is one pixel short
        // of a point, 165 against 164 and 233 against 232.
        const char* name;
        int32_t ax, ay, bx, by;  // zorps 0 and 1
        int32_t dead;            // -1: none
    } cases[] = {
        {"first point", 120, 220, 900, 600, 0},
        {"second point", 900, 600, 150, 250, 1},
        {"lower index first", 150, 250, 120, 220, 0},
        {"between the points", 165, 200, 100, 233, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.keep(2);
        moteur.place(0, c.ax, c.ay);
        moteur.place(1, c.bx, c.by);
        moteur.setView(0, 0);
        // Set directly rather than by choosing the slot, which would place the roller by the
        // pointer.
        moteur.mMode = 3;
        moteur.mRouleauX = 100;
        moteur.mRouleauY = 200;
        moteur.mShots = 0;
        moteur.avanceRouleau();
        for (int32_t k = 0; k < 2; k++) {
            EXPECT_EQ(moteur.zorp(k).life, k == c.dead ? 0u : 10u) << k;
            if (k == c.dead) {
                EXPECT_EQ(moteur.zorp(k).corpse, 2);
            }
        }
        EXPECT_EQ(moteur.mRouleauX, 108);
        EXPECT_EQ(moteur.mShots, 0u) << "the roller counts its shot when it ends";
    }
}

TEST_F(WeaponTest, MarkerTakesThePointerOrARandomPlace)
{
    // x 1216 and y 656 are the last places taken from the pointer; one pixel more gives a random
    // x. The 0 in the random rows is not compared.
    const struct {
        int32_t mouseX, mouseY;
        uint32_t transit;
        bool random;
        int32_t x;
    } cases[] = {
        {300, 200, 1, false, 300},
        {300, 200, 3, false, 100},  // the view's left edge
        {1216, 200, 1, false, 1216},
        {1217, 200, 1, true, 0},
        {300, 657, 1, true, 0},
        {300, 700, 3, true, 0},  // the pointer's y counts even outside the view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY << " transit " << c.transit);
        moteur.setView(100, 50);
        moteur.mouseMoved(c.mouseX, c.mouseY, c.transit);
        moteur.latch();
        RandomNumbers numbers;
        numbers.seed(5);
        // The draw is scaled to 0 to 575 from the view's left edge at 100, so that a marker 64
        // wide ends within the view's 640. The engine, seeded alike, must use its first draw for
        // this.
        const int32_t random = 100 + (numbers.next() & 0x7FFF) * 576 / 32768;
        moteur.mRandom.seed(5);
        moteur.changementArme(5);
        EXPECT_EQ(moteur.mMode.load(), 2);
        EXPECT_EQ(moteur.mMarkerX, c.random ? random : c.x);
        // The marker starts at the top whatever the pointer's y was.
        EXPECT_EQ(moteur.mMarkerY, 0);
        moteur.keep(0);
        moteur.mouseUp();
        video.clearScreen(1);
        moteur.bougeTortues(0);
        EXPECT_TRUE(video.shows(moteur.mMarkerX, 0, 16, 64));
    }
}

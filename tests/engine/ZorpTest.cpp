/*
 * Runs the engine frame by frame, through bougeTortues or the whole loop's frame(), and compares
 * zorp fields with the sprites the fake video reports. Where chance matters, a second generator
 * with the same seed predicts the draws, so their number and order are tested along with their
 * values. Several tests clear the screen just before the frame they check, because a sprite left
 * from an earlier frame could otherwise satisfy the check. Corpses are looked up in the background
 * picture too, since it has to go on showing them once they stop.
 */
#include "EngineFixture.h"

// Zorps: their creation, walking, bouncing, dying under electrocution, and
// the sliding and stamping of corpses.

namespace {

// Keeps the low 15 bits, 0 to 32767, so draw * n / 32768 stays below n: the largest draw gives
// 32767 * 1248 / 32768 = 1247 in whole numbers.
int32_t draw15(RandomNumbers& random)
{
    return random.next() & 0x7FFF;
}

}  // namespace

using ZorpTest = EngineTest;

TEST_F(ZorpTest, PopulationDrawsSpeedHeadingXYInThatOrderWithFifteenBitDraws)
{
    RandomNumbers random;
    random.seed(kSeed);
    for (uint32_t i = 0; i < 3; i++) {
        // Each draw has its own statement because the order of the calls decides which number
        // lands in which field. A zorp uses up four draws, so zorp 1 starts at the fifth.
        const double speed = draw15(random) * 8.0 / 32768;
        const double dir = draw15(random) * 2 * kPi / 32768;
        const int32_t x = draw15(random) * 1248 / 32768;
        const int32_t y = draw15(random) * 688 / 32768;
        const STortue& t = moteur.zorp(i);
        EXPECT_DOUBLE_EQ(t.speed, speed) << i;
        EXPECT_DOUBLE_EQ(t.dir, dir) << i;
        EXPECT_EQ(t.x, x) << i;
        EXPECT_EQ(t.y, y) << i;
    }
    ASSERT_EQ(moteur.mNbTortues, 200u);
    EXPECT_EQ(moteur.mRemaining, 200u);
    for (uint32_t i = 0; i < 200; i++) {
        const STortue& t = moteur.zorp(i);
        EXPECT_TRUE(t.x >= 0 && t.x < 1248 && t.y >= 0 && t.y < 688) << i;
        EXPECT_TRUE(t.speed >= 0 && t.speed < 8 && t.dir >= 0 && t.dir < 2 * kPi) << i;
        EXPECT_TRUE(t.life == 10 && !t.zapped && t.sliding && t.corpse == 0) << i;
    }
}

TEST_F(ZorpTest, RandomDrawsScaleAFifteenBitValue)
{
    for (int i = 0; i < 2000; i++) {
        const int32_t r = moteur.rnd(1248);
        ASSERT_TRUE(r >= 0 && r < 1248) << r;
    }
    // A bound of 32768 cancels the division, so rnd has to return the raw draw of an equally
    // seeded generator.
    RandomNumbers random;
    random.seed(7);
    const int32_t first = draw15(random);
    moteur.mRandom.seed(7);
    EXPECT_EQ(moteur.rnd(32768), first);
}

// A start and the state expected one frame later. Y grows downwards, so heading pi / 2 walks down.
// A bounce uses up the frame: the heading turns and the position stays.
struct BounceCase {
    const char* name;
    int32_t x, y;
    double dir, speed;
    int32_t endX, endY;
    double endDir;
    uint32_t sprite;  // drawn this frame, from the heading before the bounce
};

TEST_F(ZorpTest, WalkingAndBouncingOffTheEdges)
{
    // A side wall turns the heading into pi - dir, top and bottom into 2 * pi - dir, kept within
    // one turn: 5 * pi / 3 at the right edge gives -2 * pi / 3, stored as 4 * pi / 3. Only a step
    // that would leave the field bounces: from y 684, 5 * sin(pi / 3) = 4.33 leads to 688.33, past
    // the bound of 688.
    const BounceCase cases[] = {
        {"walks right", 600, 300, 0, 5, 605, 300, 0, 2},
        {"walks down", 600, 300, kPi / 2, 5, 600, 305, kPi / 2, 8},
        {"right edge turns back", 1247, 100, 0, 5, 1247, 100, kPi, 2},
        {"left edge", 2, 100, kPi, 5, 2, 100, 0, 6},
        {"right edge heading up", 1247, 300, 5 * kPi / 3, 5, 1247, 300, 4 * kPi / 3, 4},
        {"bottom edge", 100, 684, kPi / 3, 5, 100, 684, 2 * kPi - kPi / 3, 8},
        {"top edge", 100, 2, 3 * kPi / 2, 5, 100, 2, kPi / 2, 4},
        {"corner takes the y bounce only", 1247, 687, kPi / 4, 5, 1247, 687, 2 * kPi - kPi / 4, 8},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.keep(1);
        moteur.place(0, c.x, c.y, c.dir, c.speed);
        video.clearScreen(1);
        moteur.bougeTortues(0);
        const STortue& t = moteur.zorp(0);
        EXPECT_EQ(t.x, c.endX);
        EXPECT_EQ(t.y, c.endY);
        EXPECT_NEAR(t.dir, c.endDir, 1e-12);
        EXPECT_DOUBLE_EQ(t.speed, c.speed);
        EXPECT_TRUE(video.shows(t.x, t.y, c.sprite));
    }
}

TEST_F(ZorpTest, AfterBouncingOffTheRightEdgeItWalksBackNextFrame)
{
    moteur.keep(1);
    moteur.place(0, 1247, 100, 0, 5);
    moteur.bougeTortues(0);
    // The first frame only turned the zorp to pi. Its sprite is wiped here so that the check sees
    // the second frame, which walks from 1247 to 1242 and draws 6 + phase 1 = 7.
    video.clearScreen(1);
    moteur.bougeTortues(1);
    EXPECT_EQ(moteur.zorp(0).x, 1242);
    EXPECT_TRUE(video.shows(1242, 100, 7));
}

TEST_F(ZorpTest, HeadingQuadrantChoosesTheWalkingSprite)
{
    // The sectors are centred on the axes and include their lower bound: pi / 4 already belongs to
    // sprite 8, a hair less still to sprite 2. A full 2 * pi counts as heading 0. The phase adds 1
    // for the second walking picture.
    const struct {
        double dir;
        uint32_t sprite;
    } cases[] = {
        {0, 2},           {kPi / 4 - 1e-9, 2}, {kPi / 4, 8},         {kPi / 2, 8},     {3 * kPi / 4, 6},
        {kPi, 6},         {5 * kPi / 4, 4},    {3 * kPi / 2, 4},     {7 * kPi / 4, 2}, {2 * kPi, 2},
    };
    for (uint32_t phase = 0; phase < 2; phase++) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "dir " << c.dir << " phase " << phase);
            moteur.keep(1);
            moteur.place(0, 600, 300, c.dir, 1);
            video.clearScreen(1);
            moteur.bougeTortues(phase);
            const STortue& t = moteur.zorp(0);
            EXPECT_TRUE(video.shows(t.x, t.y, c.sprite + phase));
        }
    }
}

TEST_F(ZorpTest, SpeedIsRegulatedAgainstOneLimitDrawnPerFrame)
{
    // Expected speed after one frame, given that frame's limit (5 to 12).
    const struct {
        double speed;
        double (*after)(int32_t limit);
    } cases[] = {
        {0.5, [](int32_t) { return 3.5; }},
        {0, [](int32_t) { return 3.0; }},
        {1, [](int32_t) { return 1.0; }},
        {5, [](int32_t) { return 5.0; }},
        {9, [](int32_t limit) { return limit < 9 ? 8.0 : 9.0; }},
        {12.5, [](int32_t) { return 11.5; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        bool sawLimits[13] = {};
        for (unsigned seed = 1; seed <= 40; seed++) {
            moteur.keep(2);
            moteur.place(0, 600, 300, kPi / 2, c.speed);
            // The second zorp is there to reveal a draw made per zorp: the engine's next draw must
            // be the second one of the seed, however many zorps walked.
            moteur.place(1, 100, 100, 0, 12.5);
            RandomNumbers random;
            random.seed(seed);
            const int32_t limit = 5 + draw15(random) * 8 / 32768;
            const int32_t next = draw15(random);
            moteur.mRandom.seed(seed);
            moteur.bougeTortues(0);
            EXPECT_EQ(moteur.rand15(), next) << "one draw for the whole frame";
            EXPECT_DOUBLE_EQ(moteur.zorp(0).speed, c.after(limit)) << "limit " << limit;
            sawLimits[limit] = true;
        }
        // The 40 seeds must reach both ends of the range, or the rows for speeds 5 and 12.5 would
        // not have met their closest limits.
        EXPECT_TRUE(sawLimits[5] && sawLimits[12]);
    }
}

TEST_F(ZorpTest, CorpsesSlideSlowingByOneAndAreStampedWhenTheyStop)
{
    // Each frame moves by the whole part of the speed, then takes 1 off: 12 + 11 + ... + 1 = 78,
    // and 2.5 gives 2 + 1 + 0 = 3. A step that would reach 1248 is skipped while the speed still
    // falls, so from 1240 the steps 12 to 8 are lost and 7 ends at 1247.
    const struct {
        const char* name;
        int32_t x, y;
        double speed;
        int32_t corpse;
        int frames;  // the frame that stamps it
        int32_t endX;
    } cases[] = {
        {"speed 12", 100, 300, 12, 1, 12, 100 + 78},
        {"speed 0 is stamped at once", 100, 300, 0, 0, 1, 100},
        {"speed 2.5", 100, 300, 2.5, 2, 3, 103},
        {"against the right edge", 1240, 300, 12, 1, 12, 1247},
        {"electrocuted", 100, 300, 0, -6, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moteur.keep(0);
        STortue& t = moteur.zorp(0);
        t = STortue{c.x, c.y, 0, false, 0, c.speed, c.corpse, true};
        // The corpse number is an offset from sprite 18, and may be negative: -6 for electrocution
        // gives sprite 12.
        const uint32_t sprite = 18 + c.corpse;
        int32_t x = c.x;
        for (int f = 1; f <= c.frames; f++) {
            // t refers to the engine's own zorp, so the speed must be read before the frame lowers
            // it.
            const double step = t.speed;
            video.clearScreen(1);
            moteur.bougeTortues(0);
            if (x + int32_t(step) < 1248)
                x += int32_t(step);
            EXPECT_EQ(t.x, x) << "frame " << f;
            EXPECT_TRUE(video.shows(t.x, t.y, sprite)) << "frame " << f;
            EXPECT_EQ(t.sliding, f < c.frames) << "frame " << f;
        }
        EXPECT_EQ(t.x, c.endX);
        EXPECT_EQ(video.fondPixel(t.x, t.y), FakeVideo::colour(sprite));
        video.clearScreen(1);
        moteur.bougeTortues(0);
        EXPECT_EQ(t.x, c.endX);
        EXPECT_TRUE(video.shows(t.x, t.y, sprite)) << "the background carries it";
    }
    // Stamping must not count a death again; the count was lowered when the zorp died.
    EXPECT_EQ(moteur.mRemaining, 0u);
}

TEST_F(ZorpTest, ZappedZorpDiesInTheNinthFrameWithOneDecrement)
{
    moteur.keep(1);
    moteur.place(0, 600, 300, 0, 5);
    moteur.startLoop();
    post("mArm", 3);
    moteur.frame();
    ASSERT_EQ(moteur.mMode.load(), 6);
    const STortue& t = moteur.zorp(0);
    // The position is read after frame(), because the zorp walked during it; the shot has to land
    // on where it stands now.
    post("mElc", t.x + 5, t.y + 5);
    int frames = 0;
    uint32_t remaining = moteur.mRemaining;
    // Life falls from 10 to 8 in the first frame, as the next test shows, and then by 1 a frame,
    // reaching 0 in the ninth. The bound of 20 ends the loop if the zorp fails to die.
    while (t.life > 0 && frames < 20) {
        const int32_t x = t.x, y = t.y;
        moteur.frame();
        frames++;
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.y, y);
        if (t.life > 0) {
            EXPECT_TRUE(video.shows(x, y, 10 + frames % 2)) << frames;
        }
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(moteur.mRemaining, remaining - 1);
    EXPECT_TRUE(t.sliding);
    moteur.frame();
    EXPECT_FALSE(t.sliding) << "a corpse without speed is stamped by the next frame";
    EXPECT_EQ(moteur.mRemaining, remaining - 1);
    EXPECT_EQ(video.fondPixel(t.x, t.y), FakeVideo::colour(12));
}

TEST_F(ZorpTest, ZappedZorpIsFreedWithOneLastPointWhenAnotherSlotIsChosen)
{
    moteur.keep(1);
    moteur.place(0, 600, 300, 0, 5);
    moteur.changementArme(3);
    moteur.electrocuter(610, 310);
    moteur.bougeTortues(0);
    EXPECT_EQ(moteur.zorp(0).life, 8u);
    EXPECT_TRUE(moteur.zorp(0).zapped);
    // Leaving the slot doesn't free the zorp at once: the next frame takes one more point, 8 to 7,
    // and clears zapped. The frame after that must cost nothing.
    moteur.changementArme(0);
    moteur.bougeTortues(1);
    EXPECT_EQ(moteur.zorp(0).life, 7u);
    EXPECT_FALSE(moteur.zorp(0).zapped);
    moteur.bougeTortues(0);
    EXPECT_EQ(moteur.zorp(0).life, 7u);
    EXPECT_EQ(moteur.zorp(0).corpse, -6) << "it will leave the electrocution corpse";
}

TEST_F(ZorpTest, PointerMarkIsClampedToTheField)
{
    // The mark's corner lies 16 above and left of the pointer, clamped to 0..1248 and 0..688: x
    // 600 gives 584, and 1275 gives 1259, cut to 1248.
    const struct {
        int32_t mouseX, mouseY, markX, markY;
    } cases[] = {{5, 700, 0, 684}, {1275, 10, 1248, 0}, {600, 300, 584, 284}, {-50, -50, 0, 0}, {3000, 3000, 1248, 688}};
    moteur.keep(0);
    moteur.mouseDown(0, 0);
    moteur.latch();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY);
        moteur.mFrame.mouseX = c.mouseX;
        moteur.mFrame.mouseY = c.mouseY;
        video.clearScreen(1);
        moteur.bougeTortues(0);
        EXPECT_TRUE(video.shows(c.markX, c.markY, 13));
        // Bare ground just left of the mark proves where its left edge is. At markX 0 there is no
        // such pixel to read.
        if (c.markX > 0) {
            EXPECT_EQ(video.pixel(c.markX - 1, c.markY), FakeVideo::kGround);
        }
    }
    EXPECT_TRUE(video.marginClean());
    moteur.mouseUp();
    // The release has to be latched before the frame can see it. The pixel checked below lies
    // where the last case drew its mark, at 1248, 688.
    moteur.latch();
    video.clearScreen(1);
    moteur.bougeTortues(0);
    EXPECT_EQ(video.pixel(1250, 690), FakeVideo::kGround) << "no mark while the button is up";
}

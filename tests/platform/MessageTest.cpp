/*
 * Checks messages as containers of named, typed fields, and the application loop that carries
 * them. The field tests add values under a name and read them back by name and index. The loop
 * test posts from a second thread while the main thread sits in Run, and two quit requests, one
 * refused and one agreed, mark where the loop goes on and where it stops.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Message.h"

using platform::Message;

TEST(Message, FourCharacterCodesAndFields)
{
    // The first character lands in the highest byte: m, A, r, m are 6D, 41, 72, 6D.
    EXPECT_EQ(platform::FourCC("mArm"), 0x6D41726Du);
    EXPECT_EQ(platform::kQuitRequested, 0x5F515251u);
    Message m(platform::FourCC("cEnd"));
    m.AddInt32("zorp", 200);
    m.AddInt32("shoot", -5);
    EXPECT_EQ(m.FindInt32("zorp"), 200);
    EXPECT_EQ(m.FindInt32("shoot"), -5);
    EXPECT_EQ(m.FindInt32("missing"), 0);
    // Only index 0 was filled, so index 1 gives the default and not the value before it.
    EXPECT_EQ(m.FindInt32("zorp", 1), 0);
    EXPECT_FALSE(m.HasInt32("missing"));
}

namespace {

class CountingApp : public platform::Application {
public:
    CountingApp() : Application("application/x-test") {}
    std::vector<uint32_t> received;
    int quitChecks = 0;
    int readyCalls = 0;

protected:
    void ReadyToRun() override { ++readyCalls; }
    void MessageReceived(Message* m) override { received.push_back(m->what); }
    // The first request makes the count 1 and is refused; the second makes it 2 and ends the loop.
    bool QuitRequested() override { return ++quitChecks == 2; }
};

}  // namespace

TEST(Application, LoopTakesPostsFromOtherThreadsAndQuitsWhenAgreed)
{
    CountingApp app;
    EXPECT_EQ(platform::Application::Current(), &app);
    std::thread poster([&] {
        for (uint32_t i = 1; i <= 100; ++i)
            app.PostMessage(i);
        app.PostMessage(platform::kQuitRequested);  // refused
        app.PostMessage(101);
        app.PostMessage(platform::kQuitRequested);  // agreed
        app.PostMessage(102);                       // never taken by the loop
    });
    app.Run();
    // Run can return before the poster has sent 102, so the join must come before the queue is
    // looked at.
    poster.join();
    EXPECT_EQ(app.readyCalls, 1);
    EXPECT_EQ(app.quitChecks, 2);
    // The numbers 1 to 101 arrive here; the two quit requests go to QuitRequested instead.
    ASSERT_EQ(app.received.size(), 101u);
    for (uint32_t i = 0; i < 101; ++i)
        EXPECT_EQ(app.received[i], i + 1);
    auto left = app.TakeMessage(0);
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->what, 102u);
    EXPECT_FALSE(app.TakeMessage(1000).has_value());
}

TEST(Message, PointAndStringFieldsKeepTheirOwnNamesAndIndices)
{
    Message m(platform::FourCC("_MDN"));
    m.AddPoint("where", platform::Point(12.9f, -3));
    m.AddPoint("where", platform::Point(1, 2));
    m.AddString("bytes", "\xC3\xA9");
    // Each type counts its own indices: this is int32 number 0 of "where", although two points are
    // there already.
    m.AddInt32("where", 7);  // another type under the same name

    EXPECT_EQ(m.FindPoint("where"), platform::Point(12.9f, -3));
    EXPECT_EQ(m.FindPoint("where", 1), platform::Point(1, 2));
    EXPECT_EQ(m.FindPoint("where", 2), platform::Point());
    EXPECT_EQ(m.FindPoint("bytes"), platform::Point());
    EXPECT_TRUE(m.HasPoint("where"));
    EXPECT_FALSE(m.HasPoint("bytes"));
    EXPECT_EQ(m.FindInt32("where"), 7);
    EXPECT_STREQ(m.FindString("bytes"), "\xC3\xA9");
    EXPECT_EQ(m.FindString("bytes", 1), nullptr);
    EXPECT_EQ(m.FindString("where"), nullptr);

    Message copy = m;  // menus post copies of their messages
    EXPECT_STREQ(copy.FindString("bytes"), "\xC3\xA9");
    EXPECT_EQ(copy.FindPoint("where", 1), platform::Point(1, 2));
}

// videodemo: the video object on the real pictures, with a few zorps, corpses
// and the roller on the playfield and the panel with a score. For looking at
// the renderer by hand; not the game. Usage: videodemo [seconds]
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/CWinEcran.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "video/CVideo.h"

namespace {

struct Walker {
    int32_t x, y, dx, dy;
    uint32_t firstSprite;  // 2 right, 4 up, 6 left, 8 down
};

void drawPanel(CVideo& video)
{
    video.blitSpriteMask(0, 0, 21, 1);
    for (uint32_t slot = 0; slot < 7; ++slot)
        video.blitSpriteMask(64 * (slot % 4), 64 * (slot / 4), (slot == 0 ? 30 : 22) + slot, 1);
    video.blitSpriteMask(192, 64, 29, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    platform::Application app("application/x-vnd.zorpwack-videodemo");
    CVideo video(&CWinEcran::open);
    if (!video.init())
        return 1;

    // Corpses of every kind stamped into the ground for good.
    const uint32_t corpses[4] = {18, 19, 20, 12};
    for (int i = 0; i < 12; ++i)
        video.blitSpriteFond(380 + (i % 6) * 70, 220 + (i / 6) * 90 + (i % 3) * 17, corpses[i % 4]);

    Walker walkers[8] = {
        {400, 240, 2, 0, 2},  {700, 300, -2, 0, 6}, {520, 420, 0, -2, 4}, {820, 200, 0, 2, 8},
        {460, 360, 2, 0, 2},  {760, 460, -2, 0, 6}, {620, 250, 0, 2, 8},  {900, 380, 0, -2, 4},
    };

    std::thread engine([&] {
        drawPanel(video);
        video.setScore(187, 23);
        video.drawScore();
        video.redraw(2);
        video.setScroll(330, 170);
        const platform::bigtime_t end = platform::system_time() + platform::bigtime_t(seconds) * 1000000;
        for (uint32_t frame = 0; platform::system_time() < end; ++frame) {
            const uint32_t parity = (frame / 4) % 2;
            video.clearScreen(1);
            // Every two seconds the walkers turn back the way they came.
            const bool back = (frame / 50) % 2 == 1;
            for (Walker& w : walkers) {
                w.x += back ? -w.dx : w.dx;
                w.y += back ? -w.dy : w.dy;
                const uint32_t sprite = back ? (w.firstSprite <= 4 ? w.firstSprite + 4 : w.firstSprite - 4) : w.firstSprite;
                video.blitSpriteMask(w.x, w.y, sprite + parity, 0);
            }
            video.blitSpriteMask(340 + int32_t(frame * 3 % 560), 455, 14 + parity, 0);  // the roller
            video.blitSpriteMask(620, 340, 10 + parity, 0);                                // electrocuted
            video.blitSpriteMask(560, 180, 16, 0);                                         // the marker
            video.blitSpriteMask(672 - 16, 380 - 16, 13, 0);                               // the pointer mark
            video.redraw(1);
            platform::snooze(40000);
        }
        app.PostMessage(platform::kQuitRequested);
    });
    app.Run();
    engine.join();
    return 0;
}

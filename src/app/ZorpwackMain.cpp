#include "app/ZorpwackMain.h"

#include <cstdio>
#include <memory>

#include "app/CApplication.h"
#include "engine/CDemoReader.h"
#include "engine/CDemoWriter.h"
#include "engine/CMoteur.h"
#include "engine/Globals.h"
#include "platform/alert/Alert.h"
#include "platform/app/QuitSignals.h"
#include "platform/core/HeapReserve.h"
#include "platform/window/WindowThread.h"

namespace {

constexpr size_t kStartupMemory = 6 << 20;

}  // namespace

int zorpwackMain(const Options& options)
{
    // Demo files are checked before anything is shown.
    std::unique_ptr<CDemoReader> reader;
    const std::string& playPath = options.mTimedemo.empty() ? options.mPlay : options.mTimedemo;
    if (!playPath.empty()) {
        reader = std::make_unique<CDemoReader>();
        if (!reader->load(playPath)) {
            std::fprintf(stderr, "zorpwack: cannot play the demo: %s: %s\n", playPath.c_str(),
                         reader->error().c_str());
            return 2;
        }
    }
    std::unique_ptr<CDemoWriter> writer;
    if (!options.mRecord.empty()) {
        writer = std::make_unique<CDemoWriter>();
        if (!writer->open(options.mRecord)) {
            std::fprintf(stderr, "zorpwack: cannot record the demo: %s: %s\n", options.mRecord.c_str(),
                         writer->error().c_str());
            return 2;
        }
    }

    CApplication application;
    gApplication = &application;
    application.useDemo(std::move(reader), !options.mTimedemo.empty(), std::move(writer));
    application.useSettings(options);
    // Before any thread starts, so that every thread leaves the signals to it.
    // A quit takes the engine's closing pause; a start-up that waits longer
    // than that on a display that never answers is given up.
    platform::QuitSignals quitSignals(application, CMoteur::kClosingPause + 2000000);
    // The display is brought up while the pictures are read.
    platform::WindowThread::Early display;
    // What start-up allocates on this thread (the pictures, the playfield,
    // the frame, the sounds: about 5 MB), made in one go. After the display's
    // start, which may fork a helper.
    platform::HeapReserve::Make(kStartupMemory);
    // A start-up that fails, or throws, must not look like a success to scripts.
    int status = 1;
    try {
        if (application.init()) {
            status = 0;
            application.run();
            status = application.demoStatus();
        } else {
            printf("Error during initialization...\n");
        }
    } catch (...) {
        (new platform::Alert("Zorpwack Error", "Unhandled Exception thrown,\ncatched in main()", "   OK   ", nullptr,
                             nullptr, platform::kWidthAsUsual, platform::kInfoAlert))
            ->Go();
    }
    return status;
}

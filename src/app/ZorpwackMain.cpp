#include "app/ZorpwackMain.h"

#include <cstdio>

#include "app/CApplication.h"
#include "platform/Alert.h"
#include "platform/QuitSignals.h"

int zorpwackMain()
{
    CApplication application;
    gApplication = &application;
    // Before any thread starts, so that every thread leaves the signals to it.
    platform::QuitSignals quitSignals(application);
    try {
        if (application.init())
            application.run();
        else
            printf("Error during initialization...\n");
    } catch (...) {
        (new platform::Alert("Zorpwack Error", "Unhandled Exception thrown,\ncatched in main()", "   OK   ", nullptr,
                             nullptr, platform::kWidthAsUsual, platform::kInfoAlert))
            ->Go();
    }
    return 0;
}

#pragma once

#include "watchdog/Launcher.h"
#include "watchdog/ProcessSource.h"
#include "watchdog/WatchdogClock.h"
#include "watchdog/WindowSource.h"

#include <memory>

// What the check loop asks of the system; tests put fakes in its place.
struct WatchdogPlatform {
    std::shared_ptr<ProcessSource> processes;
    std::shared_ptr<WindowSource> windows;
    std::shared_ptr<WatchdogClock> clock;
    std::shared_ptr<Launcher> launcher;

    static WatchdogPlatform System()
    {
        return {std::make_shared<ProcProcessSource>(), std::make_shared<XcbWindowSource>(),
                std::make_shared<SystemClock>(), std::make_shared<DetachedLauncher>()};
    }
};

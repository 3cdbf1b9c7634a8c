/*
 * Keeps one pair of procedures per screen in a map and calls through it; installing a screen again
 * replaces its pair.
 */
#include "BuildScreens.h"

#include <QHash>

namespace {
QHash<int, BuildScreenProcedures> &installed()
{
    static QHash<int, BuildScreenProcedures> procedures;
    return procedures;
}
} // namespace

void setBuildScreenProcedures(BuildScreenId screen, BuildScreenProcedures procedures)
{
    installed().insert(static_cast<int>(screen), std::move(procedures));
}

void ShowBuildScreen(BuildScreenId screen, bool mShow)
{
    // A screen that is not in the map gives a default pair, whose empty functions test false
    // below.
    const BuildScreenProcedures p = installed().value(static_cast<int>(screen));
    if (p.show)
        p.show(mShow);
}

void UnloadBuildScreen(BuildScreenId screen)
{
    const BuildScreenProcedures p = installed().value(static_cast<int>(screen));
    if (p.unload)
        p.unload();
}

#pragma once

#include "core/ActivityWindow.h"
#include "shell/mdiMain.h"
#include "engine/frmMessageWindow.h"

#include <QCoreApplication>
#include <QEvent>

// Ends a test's windows in the order the program does: the activity window unloads (disconnecting
// while the main window still exists), the main window goes, the deletions they posted run, and
// the next use of the activity window creates the default one again.
inline void closeEngineWindows()
{
    if (MessageWindowExists())
        frmMessageWindow::Instance().Unload();
    delete mdiMain::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setActivityWindowFactory({});
}

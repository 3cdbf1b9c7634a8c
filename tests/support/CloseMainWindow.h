#pragma once

#include "core/ActivityWindow.h"
#include "core/mdiMain.h"
#include "engine/frmMessageWindow.h"

#include <QCoreApplication>
#include <QEvent>

// Ends a test's windows: the engine's activity window unloaded as it unloads itself, the main
// window deleted with what both left for later deletion, and no activity window factory left
// installed for the next test.
inline void closeActivityAndMainWindow()
{
    if (MessageWindowExists())
        frmMessageWindow::Instance().Unload();
    delete mdiMain::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setActivityWindowFactory({});
}

#include "engine/frmMessageWindow.h"
#include "platform/Clock.h"
#include "refdata/frmBuildInstrument.h"
#include "refdata/frmBuildInstrumentCode.h"
#include "refdata/frmBuildExaminations.h"
#include "refdata/frmBuildReferenceRange.h"
#include "refdata/frmBuildWorkstation.h"
#include "shell/Main.h"
#include "shell/mdiMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::ReadTimeZoneOnce();
    // The application name stays the executable's: the single-instance lock names the process by it.
    QApplication app(argc, argv);
    mdiMain::Install();
    frmMessageWindow::Install();
    frmBuildWorkstation::Install();
    frmBuildInstrument::Install();
    frmBuildInstrumentCode::Install();
    frmBuildExaminations::Install();
    frmBuildReferenceRange::Install();
    if (Main() != StartupResult::Completed)
        return 0;  // no window was opened
    return app.exec();
}

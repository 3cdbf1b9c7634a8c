#include "watchdog/Lazarix.h"

#include "watchdog/SessionSignals.h"
#include "watchdog/TfmMain.h"

#include <QApplication>

int LazarixMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lazarix"));
    // The window may sit in the tray with no window shown; only closing the main window ends us.
    QApplication::setQuitOnLastWindowClosed(false);

    TfmMain::Options options;
    options.SettingsPath = QCoreApplication::applicationDirPath() + QStringLiteral("/settings.ini");
    options.ExePath = QCoreApplication::applicationFilePath();
    TfmMain fmMain(WatchdogPlatform::System(), options);
    QObject::connect(&fmMain, &TfmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    SessionSignals sessionSignals;
    QObject::connect(&sessionSignals, &SessionSignals::Ending, &fmMain, [&fmMain] {
        fmMain.EndSession();
        fmMain.close();
    });

    fmMain.show();
    return app.exec();
}

// The database reconnection: the click on the warning picture (and F5 in the activity text) and
// the ticks of the reconnect timer probe the server with the stored server settings and, when it
// answers, run the start-up procedure again without the splash and restart the polls.

#include "frmMessageWindow.h"
#include "EngineNames.h"

#include "core/ConnectionError.h"
#include "core/ProgramFrame.h"
#include "core/modMain.h"

#include "platform/Error.h"

#include <QTimer>

namespace {
using namespace EngineNames;

const QString kRestoredShown = QStringLiteral("Connection to server has been restored!...");
const QString kRestoredLogged = QStringLiteral("Connection to server has been restored! ");
const QString kUnable = QStringLiteral("Unable to establish connection to server!...");
const QString kDisruptedShown = QStringLiteral("Connection to server has been disrupted!...");
const QString kDisruptedLogged = QStringLiteral("Connection to server has been disrupted! ");

enum class Attempt { ByClick, ByTimer };

// The log-in window of the re-run is modal and the notices yield, so a click or a tick can fall
// inside a running attempt; a second, nested start-up would replace the operator object under
// the first one. Process-wide, since the window may be destroyed and made again meanwhile.
bool attemptRunning = false;

void Notify(const QString &shown, const QString &logged)
{
    MessageWindow().DisplayMessage(kSource, shown);
    WriteErrorLog(logged);
}

void NotifyFailure(Attempt kind)
{
    if (kind == Attempt::ByClick)
        Notify(kUnable, kUnable);
    else
        Notify(kDisruptedShown, kDisruptedLogged);
}

// One attempt. The probe alone does not mean the program works again: the re-run's automatic
// log-in may still fail. Only a completed start-up restarts the polls and is announced as
// restored; otherwise the warning stays and the timer (when it was the timer) keeps trying.
void Reconnect(frmMessageWindow &window, Attempt kind)
{
    if (attemptRunning)
        return;
    attemptRunning = true;
    struct Done {
        ~Done() { attemptRunning = false; }
    } done;

    try {
        if (!TestServerConnection()) {
            NotifyFailure(kind);
            return;
        }
        // Off before the re-run, whose modal log-in lets the timer tick meanwhile.
        if (kind == Attempt::ByTimer)
            window.tmrReconnectServer->stop();

        bolReconnecting = true;
        const StartupResult result = RunStartUp();
        // The re-run may have destroyed this window (its log-in window yields): from here on
        // only the process's activity window is used.
        frmMessageWindow &current = frmMessageWindow::Instance();
        if (result != StartupResult::Completed) {
            if (kind == Attempt::ByTimer)
                current.StartReconnectServer();
            NotifyFailure(kind);
            return;
        }
        current.StartTimers();
        Notify(kRestoredShown, kRestoredLogged);
        if (kind == Attempt::ByClick)
            frmMessageWindow::Instance().Show_Warning_Symbol(false);
    } catch (const std::exception &e) {
        Notify(describe(e), describe(e));
    }
}
} // namespace

void frmMessageWindow::pctReconnect_Click() { Reconnect(*this, Attempt::ByClick); }

void frmMessageWindow::tmrReconnectServer_Timer() { Reconnect(*this, Attempt::ByTimer); }

#include "mdiMain.h"

#include "frmLogViewer.h"

#include "core/ActivityWindow.h"
#include "core/BuildScreens.h"
#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "engine/frmConnectWorkstation.h"
#include "engine/frmMessageWindow.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

namespace {
const QString kGetActiveWorkstations = QStringLiteral("Laboratory..Lab_Barcode_GetActiveWorkstations");

// Inside a catch block: the error being handled takes the error path of a communication handler.
void reportCurrentError()
{
    try {
        throw;
    } catch (const std::exception &e) {
        ReportCommunicationError(platform::describe(e));
    } catch (...) {
        ReportCommunicationError(QStringLiteral("Unknown error"));
    }
}

// The process's activity window (created when there is none), when it is the engine's: a window
// that a test puts in its place has no connections and no polls.
frmMessageWindow *EngineWindow() { return dynamic_cast<frmMessageWindow *>(&MessageWindow()); }

template <typename F>
void reportingErrors(F f)
{
    try {
        f();
    } catch (...) {
        reportCurrentError();
    }
}

template <typename F>
void ignoringErrors(F f)
{
    try {
        f();
    } catch (...) {
    }
}
} // namespace

// ---- Connect and Disconnect ----

void mdiMain::mnuConnect_Click()
{
    if (bolFileMode) {
        reportingErrors([this] {
            if (frmMessageWindow *window = EngineWindow()) {
                window->StartResultPoll();
                window->StartOrderPoll();
            }
            SetCommand(mnuConnect, QStringLiteral("Connect"), false);
            SetCommand(mnuDisconnect, QStringLiteral("Disconnect"), true);
            SetCommand(mnuTray, QStringLiteral("Hide"), true);
        });
        return;
    }

    // Connect is greyed while the picker decides; until the picker has closed with its Connect
    // nothing is connected, so a failure up to there gives Connect back.
    bool pickerOpened = false;
    bool connecting = false;
    try {
        platform::Recordset rs = SQLConnection().OpenRecordset(kGetActiveWorkstations);
        if (rs.RecordCount() == 0) {
            rs.Close();
            platform::MsgBox(QStringLiteral("No active workstation found!"), platform::vbExclamation | platform::vbOKOnly,
                             QStringLiteral("Message"), this);
            showBuildWorkStation(true);
            return;
        }
        SetCommand(mnuConnect, QStringLiteral("Connect"), false);
        pickerOpened = true;
        UnloadBuildScreen(BuildScreenId::WorkStation);
        UnloadBuildScreen(BuildScreenId::Examinations);
        frmLogViewer::UnloadViewer();
        frmConnectWorkstation::ShowModal(this);
        if (bolConnectChosen) {
            connecting = true;
            if (frmMessageWindow *window = EngineWindow())
                window->StartResultPoll();
            showMessageWindow(intAlwaysShowWindow != 0);
            if (frmMessageWindow *window = EngineWindow())
                window->getLISWorkStations();
            SetCommand(mnuDisconnect, QStringLiteral("Disconnect"), true);
            SetCommand(mnuTray, QStringLiteral("Hide"), true);
        } else {
            SetCommand(mnuConnect, QStringLiteral("Connect"), true);
            SetCommand(mnuTray, QStringLiteral("Hide"), false);
        }
        rs.Close();
    } catch (...) {
        if (pickerOpened && !connecting)
            SetCommand(mnuConnect, QStringLiteral("Connect"), true);
        reportCurrentError();
    }
}

void mdiMain::mnuDisconnect_Click()
{
    if (platform::MsgBox(QStringLiteral("Are you sure you want to disconnect?"),
                         platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, QStringLiteral("Disconnect"),
                         this)
        != platform::vbYes)
        return;
    SetCommand(mnuDisconnect, QStringLiteral("Disconnect"), false);
    // A failure while closing is reported; the commands still show the disconnected state.
    reportingErrors([] {
        if (frmMessageWindow *window = EngineWindow())
            window->DisconnectToWorkStation();
    });
    SetCommand(mnuConnect, QStringLiteral("Connect"), true);
    SetCommand(mnuMsgWindow, QStringLiteral("Messages"), false);
    SetCommand(mnuTray, QStringLiteral("Hide"), false);
}

// ---- The activity window ----

QWidget *mdiMain::MessageWindowFrame()
{
    QWidget *window = EngineWindow();
    if (!window)
        return nullptr;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame;
    return window;
}

void mdiMain::showMessageWindow(bool ShowWindow)
{
    QWidget *frame = nullptr;
    ignoringErrors([&] { frame = MessageWindowFrame(); });
    if (ShowWindow) {
        if (frame) {
            ignoringErrors([&] { frame->move(0, 0); });
            ignoringErrors([&] { frame->show(); });
        }
        SetCommand(mnuMsgWindow, QStringLiteral("Messages"), false);
    } else {
        if (frame)
            ignoringErrors([&] { frame->hide(); });
        SetCommand(mnuMsgWindow, QStringLiteral("Messages"), true);
    }
}

void mdiMain::mnuMsgWindow_Click()
{
    showMessageWindow(true);
    SetCommand(mnuMsgWindow, QStringLiteral("Messages"), false);
    frmLogViewer::UnloadViewer();
}

// ---- Exit ----

void mdiMain::mnuExit_Click() { close(); }

void mdiMain::SessionEnding() { m_sessionEnding = true; }

// The child windows go first (the activity window closes its sockets as it goes), then the
// question. No keeps the frame and, while connected, brings the connections back.
void mdiMain::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    m_mdiArea->closeAllSubWindows();
    if (!m_sessionEnding
        && platform::MsgBox(QStringLiteral("Are you sure you want to exit?"),
                            platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                            QStringLiteral("Exit Application"), this)
               != platform::vbYes) {
        event->ignore();
        if (mnuDisconnect->isEnabled()) {
            reportingErrors([this] {
                const int always = platform::GetSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"),
                                                        QStringLiteral("AlwaysShowWindow"), QStringLiteral("1"))
                                       .toInt();
                showMessageWindow(always != 0);
                if (frmMessageWindow *window = EngineWindow())
                    window->getLISWorkStations();
            });
        }
        return;
    }
    m_exiting = true;
    if (objCurrentUser)
        objCurrentUser->deleteLater();
    objCurrentUser = nullptr;
    event->accept();
    // The last window of the program is gone: the program ends once this close is complete.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

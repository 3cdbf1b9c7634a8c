#include "CloseEngineWindows.h"
#include "FakeWorkstation.h"
#include "LogText.h"
#include "ReservedPort.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/BuildScreens.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "shell/frmLogViewer.h"
#include "shell/frmSplash.h"
#include "shell/mdiMain.h"
#include "core/modMain.h"
#include "engine/frmConnectWorkstation.h"
#include "engine/frmMessageWindow.h"
#include "refdata/frmBuildWorkstation.h"

#include "platform/Intervals.h"
#include "platform/Settings.h"
#include "platform/Winsock.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using platform::Winsock;

// One test's world: its own settings and folders, a database with the given active workstation
// rows, an operator whose connection reaches it (on the heap: the exit releases it), the
// program's activity window, picker and workstation screen, and a workstation host on 127.0.0.1.
// The polls and the per-workstation timers are slowed down: only what the test does runs.
struct World {
    TestEnvironment env;
    TestDatabase db;
    platform::Connection connection;
    FakeWorkstation host;
    ReservedPort results;

    explicit World(int activeRows = 2, bool fileMode = false)
    {
        for (const char *timer : {"tmrGetRequests", "tmrGetResult", "tmrUntagOrder", "tmrConnect", "tmrListen", "tmrTimer"})
            platform::setInterval(QString::fromLatin1(timer), 3600000);
        connection.Open(db.settings());
        objCurrentUser = new TestOperator(&connection);
        ProgramSettings::ReadProgramSettings();
        bolFileMode = fileMode;
        bolAutoReconnect = false;
        bolAlarmEnabled = false;
        strRequestDir = strResultDir = env.folder();
        host.listen();
        strHostIP = QStringLiteral("127.0.0.1");
        strRequestPort = QString::number(host.port());
        strResultPort = results.text();
        frmMessageWindow::intWorkstations = 0;
        frmMessageWindow::bolConnected = false;
        frmMessageWindow::bolConnectAnnounced = false;
        arrSelectedWorkstation.clear();
        bolConnectChosen = false;
        bolHasActiveWorkstation = true;
        mdiMain::Install();
        frmMessageWindow::Install();
        frmBuildWorkstation::Install();
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('CH', 'CHEMISTRY')"));
        for (int i = 1; i <= activeRows; ++i)
            db.exec(QStringLiteral("INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) "
                                   "VALUES (?, ?, 'CH', 1)"),
                    {QStringLiteral("WS%1").arg(i), QString::number(1987 + i)});
    }
    ~World()
    {
        closeEngineWindows();
        setBuildScreenProcedures(BuildScreenId::WorkStation, {});
        delete objCurrentUser.data();
        objCurrentUser = nullptr;
        bolAutoStart = false;
    }

    // The client socket of workstation row i.
    Winsock *client(int i) { return frmMessageWindow::Instance().ClientSocket(i); }
    // The activity window's frame in the main window, when it is loaded.
    QMdiSubWindow *activityFrame()
    {
        if (!MessageWindowExists())
            return nullptr;
        return qobject_cast<QMdiSubWindow *>(frmMessageWindow::Instance().parentWidget());
    }
};

// Answers the workstation picker whenever it opens: ticks the given rows and closes it with
// Connect, or with Cancel when no row is given.
struct PickerAnswer {
    QList<int> rows;
    int opened = 0;
    QTimer timer;

    explicit PickerAnswer(QList<int> ticked) : rows(std::move(ticked))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *picker = qobject_cast<frmConnectWorkstation *>(QApplication::activeModalWidget());
            if (!picker || !picker->isVisible())
                return;
            ++opened;
            for (int row : rows)
                picker->lstWorkstation->item(row)->setCheckState(Qt::Checked);
            QTest::mouseClick(rows.isEmpty() ? picker->cmdCancel : picker->cmdConnect, Qt::LeftButton);
        });
        timer.start(10);
    }
};

// The states of the commands, menu item and toolbar button together ("" when they differ).
QString states(const mdiMain &main)
{
    const std::pair<QAction *, QString> commands[] = {{main.mnuConnect, QStringLiteral("Connect")},
                                                      {main.mnuDisconnect, QStringLiteral("Disconnect")},
                                                      {main.mnuMsgWindow, QStringLiteral("Messages")},
                                                      {main.mnuTray, QStringLiteral("Hide")}};
    QString s;
    for (const auto &[menu, button] : commands) {
        const bool enabled = menu->isEnabled();
        s += enabled != main.Button(button)->isEnabled() ? QLatin1Char('?') : enabled ? QLatin1Char('+') : QLatin1Char('-');
    }
    return s;  // Connect, Disconnect, Message Window, Hide
}

bool waitForState(Winsock *socket, int state)
{
    return socket && QTest::qWaitFor([&] { return socket->State() == state; }, 5000);
}

QString question(const platform::PromptRequest &p) { return p.prompt + QLatin1Char('|') + QString::number(p.buttons) + QLatin1Char('|') + p.title; }

const int kYesNoQuestion = platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2;

} // namespace

class TestMainWindowConnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Connect, a second Connect, Disconnect refused and done, and Connect again: the picker, the
    // ticked workstation connected, the commands after each step, and the activity window shown
    // by the AlwaysShowWindow setting.
    void socketModeConnectAndDisconnect_data()
    {
        QTest::addColumn<int>("alwaysShow");
        QTest::newRow("activity window shown") << 1;
        QTest::newRow("activity window hidden") << 0;
    }
    void socketModeConnectAndDisconnect()
    {
        QFETCH(int, alwaysShow);
        World w;
        intAlwaysShowWindow = alwaysShow;
        mdiMain &main = mdiMain::instance();
        main.show();
        QCOMPARE(states(main), QStringLiteral("+---"));
        main.showBuildWorkStation(true);
        QVERIFY(frmBuildWorkstation::Loaded());

        {
            PickerAnswer picker({1});
            main.Button(QStringLiteral("Connect"))->trigger();
            QCOMPARE(picker.opened, 1);
            // The workstation screen was unloaded before the picker opened.
            QVERIFY(!frmBuildWorkstation::Loaded());
            QCOMPARE(arrSelectedWorkstation, (QStringList{"N", "Y", ""}));
            QVERIFY(waitForState(w.client(1), Winsock::sckConnected));
            QCOMPARE(w.client(0)->State(), int(Winsock::sckClosed));
            QTRY_COMPARE(w.host.openConnectionCount(), 1);
            QCOMPARE(w.activityFrame()->isVisible(), alwaysShow != 0);
            QCOMPARE(w.activityFrame()->pos(), QPoint(0, 0));
            QCOMPARE(states(main), alwaysShow ? QStringLiteral("-+-+") : QStringLiteral("-+++"));

            // A second Connect cannot be given.
            main.mnuConnect->trigger();
            main.Button(QStringLiteral("Connect"))->trigger();
            QCOMPARE(picker.opened, 1);
        }

        // Disconnect answered No: nothing changes.
        main.mnuDisconnect->trigger();
        QCOMPARE(w.env.prompts.size(), 1);
        QCOMPARE(question(w.env.prompts[0]), QStringLiteral("Are you sure you want to disconnect?|%1|Disconnect").arg(kYesNoQuestion));
        QCOMPARE(w.client(1)->State(), int(Winsock::sckConnected));
        QVERIFY(main.mnuDisconnect->isEnabled());

        w.env.answer(platform::vbYes);
        main.Button(QStringLiteral("Disconnect"))->trigger();
        QVERIFY(!MessageWindowExists());
        QTRY_COMPARE(w.host.openConnectionCount(), 0);
        QCOMPARE(states(main), QStringLiteral("+---"));
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("QUORVEL DISCONNECTED")));

        // Connect offers the picker again; Cancel leaves the selection and nothing connected.
        PickerAnswer cancel({});
        main.mnuConnect->trigger();
        QCOMPARE(cancel.opened, 1);
        QCOMPARE(arrSelectedWorkstation, (QStringList{"N", "Y", ""}));
        QVERIFY(!bolConnectChosen);
        QCOMPARE(w.host.connectionCount(), 1);
        QCOMPARE(states(main), QStringLiteral("+---"));
        QVERIFY(logText(LogError).isEmpty());
    }

    // No active workstation: the message, the workstation screen, no picker, Connect as it was.
    void socketModeWithoutActiveWorkstation()
    {
        World w(0);
        mdiMain &main = mdiMain::instance();
        main.show();
        PickerAnswer picker({0});
        main.mnuConnect->trigger();
        QCOMPARE(picker.opened, 0);
        QCOMPARE(w.env.prompts.size(), 1);
        QCOMPARE(question(w.env.prompts[0]),
                 QStringLiteral("No active workstation found!|%1|Message").arg(platform::vbExclamation | platform::vbOKOnly));
        QVERIFY(frmBuildWorkstation::Loaded());
        QVERIFY(frmBuildWorkstation::Loaded()->isVisible());
        QCOMPARE(states(main), QStringLiteral("+---"));
    }

    // A failure while listing the workstations, in Connect or in the picker: reported, nothing
    // connected, and Connect can be given again.
    void socketModeConnectFailure_data()
    {
        QTest::addColumn<int>("failingCall");
        QTest::newRow("Connect's listing") << 1;
        QTest::newRow("the picker's listing") << 2;
    }
    void socketModeConnectFailure()
    {
        QFETCH(int, failingCall);
        World w;
        w.db.exec(QStringLiteral(R"sql(
CREATE SEQUENCE public.test_listings;
ALTER FUNCTION laboratory.lab_barcode_getactiveworkstations() RENAME TO lab_barcode_getactiveworkstations_real;
CREATE FUNCTION laboratory.lab_barcode_getactiveworkstations()
RETURNS TABLE ("SocketNum" varchar, "SectionID" varchar, "ComputerName" varchar) LANGUAGE plpgsql AS $$
BEGIN
  IF nextval('public.test_listings') = %1 THEN RAISE EXCEPTION 'listing refused'; END IF;
  RETURN QUERY SELECT * FROM laboratory.lab_barcode_getactiveworkstations_real();
END $$;
)sql").arg(failingCall));
        mdiMain &main = mdiMain::instance();
        PickerAnswer picker({0});
        main.mnuConnect->trigger();
        QCOMPARE(picker.opened, 0);
        QVERIFY(frmMessageWindow::Instance().Text().contains(QStringLiteral("QUORVEL:  ")));
        QVERIFY(frmMessageWindow::Instance().Text().contains(QStringLiteral("listing refused")));
        QVERIFY(logText(LogError).contains(QStringLiteral("listing refused")));
        QCOMPARE(states(main), QStringLiteral("+---"));
        QCOMPARE(w.host.connectionCount(), 0);
    }

    // File mode: Connect starts both polls and offers Disconnect and Hide; Disconnect unloads the
    // activity window.
    void fileModeConnectAndDisconnect()
    {
        World w(2, true);
        mdiMain &main = mdiMain::instance();
        PickerAnswer picker({0});
        main.mnuConnect->trigger();
        QCOMPARE(picker.opened, 0);
        frmMessageWindow &window = frmMessageWindow::Instance();
        QVERIFY(window.tmrGetResult->isActive());
        QVERIFY(window.tmrGetRequests->isActive());
        QCOMPARE(states(main), QStringLiteral("-+-+"));

        w.env.answer(platform::vbYes);
        main.mnuDisconnect->trigger();
        QVERIFY(!MessageWindowExists());
        QCOMPARE(states(main), QStringLiteral("+---"));
        QCOMPARE(w.host.connectionCount(), 0);
    }

    // Closing answered No while connected: the children closed (the log viewer stays closed), the
    // activity window comes back as the stored AlwaysShowWindow says, and the workstations connect
    // again.
    void exitRefusedWhileConnected_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("stored 0: hidden") << "0";
        QTest::newRow("stored 1: shown") << "1";
    }
    void exitRefusedWhileConnected()
    {
        QFETCH(QString, stored);
        World w(1);
        platform::SaveSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow"), stored);
        intAlwaysShowWindow = stored == QLatin1String("1") ? 0 : 1;  // what memory holds does not count here
        mdiMain &main = mdiMain::instance();
        main.show();
        {
            PickerAnswer picker({0});
            main.mnuConnect->trigger();
        }
        QTRY_COMPARE(w.host.openConnectionCount(), 1);
        main.Button(QStringLiteral("Logs"))->trigger();
        QVERIFY(frmLogViewer::Loaded());

        QVERIFY(!main.close());
        QCOMPARE(w.env.prompts.size(), 1);
        QCOMPARE(question(w.env.prompts[0]), QStringLiteral("Are you sure you want to exit?|%1|Exit Application").arg(kYesNoQuestion));
        QVERIFY(main.isVisible());
        QVERIFY(!frmLogViewer::Loaded());
        QVERIFY(objCurrentUser);
        QCOMPARE(w.activityFrame()->isVisible(), stored == QLatin1String("1"));
        QCOMPARE(main.mnuMsgWindow->isEnabled(), stored == QLatin1String("0"));
        QTRY_COMPARE(w.host.connectionCount(), 2);
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    }

    // Closing answered No before any Connect leaves the empty frame; Yes releases the operator
    // object and closes the window.
    void exitRefusedThenConfirmed()
    {
        World w(1);
        mdiMain &main = mdiMain::instance();
        main.show();
        main.showBuildWorkStation(true);
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(!MessageWindowExists());
        QCOMPARE(w.host.connectionCount(), 0);

        QPointer<mdiMain> window(&main);
        w.env.answer(platform::vbYes);
        main.Button(QStringLiteral("Exit"))->trigger();
        QCOMPARE(w.env.prompts.size(), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!objCurrentUser);
    }

    // In socket mode with automatic start-up the main window's Load connects: the picker ticks the
    // first row and closes by itself, before the splash gives way to the main window.
    void automaticStartUpConnectsBeforeTheMainWindowShows()
    {
        World w(3);
        bolAutoStart = true;
        platform::setInterval(QStringLiteral("tmrLoad"), 300);
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QCOMPARE(arrSelectedWorkstation, (QStringList{"Y", "N", "N", ""}));
        QVERIFY(bolConnectChosen);
        QVERIFY(frmMessageWindow::bolConnected);
        QVERIFY(!mdiMain::loaded()->isVisible());
        QVERIFY(splash->isVisible());
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QVERIFY(splash);
        QTRY_VERIFY(mdiMain::loaded()->isVisible());
        QCOMPARE(states(*mdiMain::loaded()), QStringLiteral("-+-+"));
    }

    // A database that cannot tell the hour ends the program in the Load, before any Connect.
    void theServerHourEndsTheProgramWhenItCannotBeRead()
    {
        World w(1);
        bolAutoStart = true;
        w.connection.Close();
        PickerAnswer picker({0});
        mdiMain::instance();
        QCOMPARE(w.env.endCalls.size(), 1);
        QCOMPARE(picker.opened, 0);
        QVERIFY(logText(LogError).contains(QStringLiteral("Cannot Access server date, kaya naman 2.")));
    }

    // While no workstation is active, the main window opens the workstation screen whenever it
    // becomes active.
    void activationOpensTheWorkstationScreen()
    {
        World w(0);
        mdiMain &main = mdiMain::instance();
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(!frmBuildWorkstation::Loaded());

        bolHasActiveWorkstation = false;
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTRY_VERIFY(frmBuildWorkstation::Loaded() && frmBuildWorkstation::Loaded()->isVisible());
    }

    // The activity window's Hide Window button and the Messages button hide and show it; Messages
    // also closes the log viewer.
    void hideAndShowTheActivityWindow()
    {
        World w(1);
        mdiMain &main = mdiMain::instance();
        main.show();
        frmMessageWindow &window = frmMessageWindow::Instance();
        QTest::mouseClick(window.cmdHide, Qt::LeftButton);
        QVERIFY(!w.activityFrame()->isVisible());
        QVERIFY(main.mnuMsgWindow->isEnabled() && main.Button(QStringLiteral("Messages"))->isEnabled());

        main.Button(QStringLiteral("Logs"))->trigger();
        QVERIFY(frmLogViewer::Loaded());
        QVERIFY(!main.mnuCommLog->isEnabled());
        w.activityFrame()->move(40, 30);
        main.Button(QStringLiteral("Messages"))->trigger();
        QVERIFY(w.activityFrame()->isVisible());
        QCOMPARE(w.activityFrame()->pos(), QPoint(0, 0));
        QVERIFY(!main.mnuMsgWindow->isEnabled() && !main.Button(QStringLiteral("Messages"))->isEnabled());
        QVERIFY(!frmLogViewer::Loaded());
        QVERIFY(main.mnuCommLog->isEnabled());
    }
};

QTEST_MAIN(TestMainWindowConnect)
#include "tst_mainwindow_connect.moc"

#include "FakeWorkstation.h"
#include "LogInFixture.h"
#include "LogText.h"
#include "ReservedPort.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "engine/frmMessageWindow.h"
#include "platform/Intervals.h"
#include "platform/Settings.h"
#include "platform/StoredServer.h"
#include "platform/Winsock.h"
#include "shell/Main.h"
#include "shell/frmSplash.h"
#include "shell/mdiMain.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {
const QString kRestored = QStringLiteral("QUORVEL:  Connection to server has been restored!...");
const QString kUnable = QStringLiteral("QUORVEL:  Unable to establish connection to server!...");
const QString kDisrupted = QStringLiteral("QUORVEL:  Connection to server has been disrupted!...");
const QString kReady = QStringLiteral("QUORVEL:  QUORVEL is now ready for communication...");

// Error-log records of exactly this text, from "QUORVEL" to "QUORVEL" on the socket "QUORVEL".
int records(const QString &text)
{
    static const QString head = QStringLiteral("Sender: QUORVEL\r\nReceiver: QUORVEL\r\nType: 3\r\nSocket: QUORVEL\r\n"
                                               "Date / Time: [^\r]*\r\nDescription: \r\n\r\n");
    return static_cast<int>(
        logText().count(QRegularExpression(head + QRegularExpression::escape(text) + QStringLiteral("\r\n="))));
}

// The program started as it starts for real: the log-in library registered, the demo operator's
// log-in remembered, Main run once, the engine's activity window. Then the server can be made
// unreachable for the probe (and for the log-in window, which uses the same stored settings).
struct World {
    TestEnvironment env;
    TestDatabase db;
    explicit World(bool fileMode, bool autoReconnect)
    {
        mdiMain::Install();
        frmMessageWindow::Install();
        login::addOperators(db);
        login::storeServer(db);
        login::remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        const login::ProcessResult r = login::regsvr(env, {login::libraryPath()});
        if (r.exitCode != 0)
            qFatal("quorvel-regsvr: %s", qPrintable(r.output));
        setting("Connection", "ConnectionMode", fileMode ? QStringLiteral("1") : QStringLiteral("0"));
        setting("StartUp", "AutoReconnect", autoReconnect ? QStringLiteral("1") : QStringLiteral("0"));
        platform::setInterval(QStringLiteral("tmrLoad"), 20);
        bolReconnecting = false;
        if (Main() != StartupResult::Completed)
            qFatal("the first start did not complete");
        QTRY_VERIFY(mdiMain::instance().isVisible());
    }
    ~World()
    {
        if (MessageWindowExists())
            frmMessageWindow::Instance().Unload();
        delete mdiMain::loaded();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w))
                delete w;
        delete objCurrentUser.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setActivityWindowFactory({});
        bolReconnecting = false;
        bolAutoReconnect = false;
    }
    static void setting(const char *section, const char *key, const QString &value)
    {
        platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
    ReservedPort refusing;
    void serverDown() { serverPort(refusing.text()); }
    void serverUp() { serverPort(db.settings(QStringLiteral("PASSWORD")).port); }
    static void serverPort(const QString &port)
    {
        platform::SaveSetting(platform::kServerSettingsApp, platform::kServerSettingsSection, QStringLiteral("Port"), port);
    }
    // The communication path loses the database: the hook raises the warning.
    void lose()
    {
        serverDown();
        HandleConnectionError(QStringLiteral("Connection failure"));
    }

    frmMessageWindow &window() { return frmMessageWindow::Instance(); }
    QStringList lines() { return window().Text().split(QStringLiteral("\r\n")); }
    int shown(const QString &line) { return static_cast<int>(lines().count(line)); }
    int starts() { return login::logInRecords(db, QStringLiteral("1001")); }
    bool warning() { return window().tmrWarning->isActive(); }
};
} // namespace

class TestReconnect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without automatic reconnection only the operator reconnects: the click and F5 each make one
    // attempt, a failed one is reported and leaves the warning, a good one starts the program again.
    void theOperatorReconnects()
    {
        World w(true, false);
        w.lose();
        frmMessageWindow &win = w.window();
        QVERIFY(w.warning());
        QVERIFY(!win.tmrReconnectServer->isActive());
        win.tmrGetRequests->stop();  // the order poll stays off after an error

        win.pctReconnect->setVisible(true);  // it blinks: in view for the click, whatever its phase
        QVERIFY(!win.pctReconnect->isHidden());
        QTest::mouseClick(win.pctReconnect, Qt::LeftButton);
        QTest::keyClick(win.rtbHL7, Qt::Key_F5);
        QCOMPARE(w.shown(kUnable), 2);
        QCOMPARE(records(QStringLiteral("Unable to establish connection to server!...")), 2);
        QVERIFY(w.warning());
        QVERIFY(!win.tmrGetRequests->isActive());
        QVERIFY(!win.tmrReconnectServer->isActive());
        QCOMPARE(w.starts(), 1);

        w.serverUp();
        QTest::keyClick(win.rtbHL7, Qt::Key_F5);
        QCOMPARE(w.starts(), 2);
        QVERIFY(!bolReconnecting);
        QCOMPARE(w.lines().mid(w.lines().size() - 2), (QStringList{kReady, kRestored}));
        QCOMPARE(records(QStringLiteral("Connection to server has been restored! ")), 1);
        QVERIFY(!w.warning());
        QVERIFY(win.pctReconnect->isHidden());
        QVERIFY(win.tmrGetRequests->isActive());
        QVERIFY(win.tmrGetResult->isActive());
        QVERIFY(!win.tmrReconnectServer->isActive());
        QVERIFY(w.env.endCalls.isEmpty());
    }

    // The timer, on its own interval: "disrupted" at every tick while the server is away, then
    // one good tick starts the program again and switches the timer off.
    void theTimerKeepsTryingUntilTheServerAnswers()
    {
        World w(true, true);
        platform::setInterval(QStringLiteral("tmrReconnectServer"), 20);
        w.window().Unload();  // made afresh with the short interval
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.lose();
        frmMessageWindow &win = w.window();
        QVERIFY(win.tmrReconnectServer->isActive());
        win.tmrGetRequests->stop();

        QTRY_VERIFY(w.shown(kDisrupted) >= 3);
        QVERIFY(records(QStringLiteral("Connection to server has been disrupted! ")) >= 3);
        QCOMPARE(w.starts(), 1);
        QVERIFY(win.tmrReconnectServer->isActive());

        w.serverUp();
        QTRY_VERIFY(!win.tmrReconnectServer->isActive());
        QCOMPARE(w.starts(), 2);
        QCOMPARE(w.lines().mid(w.lines().size() - 2), (QStringList{kReady, kRestored}));
        QCOMPARE(w.shown(kRestored), 1);
        QCOMPARE(records(QStringLiteral("Connection to server has been restored! ")), 1);
        QVERIFY(!w.warning());
        QVERIFY(!win.tmrAlarm->isActive());
        QVERIFY(win.tmrGetRequests->isActive());
        QVERIFY(!bolReconnecting);
    }

    // A good click does not stop a running timer: its next tick starts the program once more and
    // then stops.
    void aClickWhileTheTimerRuns()
    {
        World w(true, true);
        w.lose();
        frmMessageWindow &win = w.window();
        w.serverUp();
        win.pctReconnect_Click();
        QCOMPARE(w.starts(), 2);
        QCOMPARE(w.shown(kRestored), 1);
        QVERIFY(win.tmrReconnectServer->isActive());

        win.tmrReconnectServer_Timer();
        QCOMPARE(w.starts(), 3);
        QCOMPARE(w.shown(kRestored), 2);
        QVERIFY(!win.tmrReconnectServer->isActive());
    }

    // The server answers the probe but the re-run's automatic log-in fails: nothing is restored, so
    // nothing is announced as restored; the warning stays and the timer goes on trying. A click or
    // tick while the log-in window waits starts no second start-up inside the first.
    void aReRunWhoseLogInFails()
    {
        World w(true, true);
        w.lose();
        frmMessageWindow &win = w.window();
        win.tmrGetRequests->stop();
        w.serverUp();
        login::remember(QStringLiteral("1001"), QStringLiteral("not the password"));

        QStringList duringLogIn;
        login::whenShown(QStringLiteral("frmMain"), [&](QWidget *logIn) {
            // A nested start-up would wait in a log-in window of its own: closed at once, so
            // that its notices show instead of the test hanging.
            QTimer nested;
            QObject::connect(&nested, &QTimer::timeout, [logIn] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top != logIn && top->objectName() == QLatin1String("frmMain") && top->isVisible())
                        QTest::keyClick(top, Qt::Key_Escape);
            });
            nested.start(5);
            const qsizetype before = w.lines().size();
            w.window().pctReconnect_Click();
            w.window().tmrReconnectServer_Timer();
            duringLogIn = w.lines().mid(before);
            QTest::keyClick(logIn, Qt::Key_Escape);
        });
        win.tmrReconnectServer_Timer();
        QCOMPARE(duringLogIn, QStringList());
        QCOMPARE(w.shown(kRestored), 0);
        QCOMPARE(records(QStringLiteral("Connection to server has been restored! ")), 0);
        QCOMPARE(w.lines().last(), kDisrupted);
        QVERIFY(win.tmrReconnectServer->isActive());
        QVERIFY(w.warning());
        QVERIFY(!win.tmrGetRequests->isActive());
        QVERIFY(bolReconnecting);  // until a start-up completes

        // The same by click: the operator is told it did not work.
        login::whenShown(QStringLiteral("frmMain"), [](QWidget *logIn) { QTest::keyClick(logIn, Qt::Key_Escape); });
        win.pctReconnect_Click();
        QCOMPARE(w.lines().last(), kUnable);
        QVERIFY(w.warning());

        // With the log-in remembered again the next tick completes.
        login::remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        win.tmrReconnectServer_Timer();
        QCOMPARE(w.lines().last(), kRestored);
        QVERIFY(!win.tmrReconnectServer->isActive());
        QVERIFY(!w.warning());
        QVERIFY(win.tmrGetRequests->isActive());
        QVERIFY(!bolReconnecting);
    }

    // In socket mode a reconnection leaves the workstation sockets as they are and opens no
    // window of its own; the order poll waits for the next socket event.
    void socketsStayConnected()
    {
        World w(false, true);
        FakeWorkstation station;
        QVERIFY(station.listen());
        frmMessageWindow &win = w.window();
        win.ClientSocket(0)->Connect(QStringLiteral("127.0.0.1"), station.port());
        QTRY_COMPARE(win.ClientSocket(0)->State(), 7);
        QTRY_COMPARE(station.openConnectionCount(), 1);

        w.lose();
        w.serverUp();
        win.tmrGetRequests->stop();  // the socket's Connect event had switched it on
        const int promptsBefore = static_cast<int>(w.env.prompts.size());
        win.tmrReconnectServer_Timer();
        QCOMPARE(w.lines().last(), kRestored);
        QCOMPARE(win.ClientSocket(0)->State(), 7);
        QCoreApplication::processEvents();
        QCOMPARE(station.openConnectionCount(), 1);
        QCOMPARE(station.connectionCount(), 1);
        QCOMPARE(static_cast<int>(w.env.prompts.size()), promptsBefore);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(top == &mdiMain::instance() || !top->isVisible() || qobject_cast<frmSplash *>(top),
                     qPrintable(top->objectName()));
        QVERIFY(win.tmrGetResult->isActive());
        QVERIFY(!win.tmrGetRequests->isActive());
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"

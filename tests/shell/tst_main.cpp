/*
 * Runs the start-up function Main() against a test database and checks what it leaves behind: its
 * result, globals, status bar panels, activity lines, the log and recorded program ends.
 * StartWorld builds a start that can succeed, and its destructor removes the windows and the
 * operator object, which would otherwise live on into the next test. Settings are stored before
 * Main() is called, since it reads them during the run. Two tests call it twice in one world to
 * see how bolReconnecting is handled.
 */
#include "ActivityRecorder.h"
#include "LogText.h"
#include "LogInFixture.h"

#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "shell/frmSplash.h"
#include "shell/mdiMain.h"
#include "core/modMain.h"
#include "shell/Main.h"
#include "platform/Connection.h"
#include "platform/Intervals.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {
// Reads the label's text directly, so the key must name an existing panel; Panel() gives null for
// an unknown one.
QString panel(const char *key) { return mdiMain::instance().Panel(QString::fromLatin1(key))->text(); }

// Only visible splashes count, so one that is hidden and still waits for deletion is left out. The
// result is a list of its own, which lets the destructor below delete the widgets while it walks
// through it.
QList<frmSplash *> splashes()
{
    QList<frmSplash *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSplash *>(w); s && s->isVisible())
            shown << s;
    return shown;
}

const QString kReady = QStringLiteral("QUORVEL: QUORVEL is now ready for communication...");

// A test database with the demo operator, the log-in library registered, the server settings
// stored and (unless told otherwise) the demo operator's log-in remembered; file mode.
struct StartWorld {
    // Members are destroyed in reverse order after the destructor body, so the environment,
    // recorder and database still exist while that body deletes the windows and the operator
    // object.
    TestEnvironment env;
    ActivityRecorder window;
    TestDatabase db;
    explicit StartWorld(bool rememberOperator = true)
    {
        login::addOperators(db);
        login::storeServer(db);
        if (rememberOperator)
            login::remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        // A QVERIFY would only return from the constructor and let the test go on without the
        // library, so a failed registration aborts the run with the tool's output.
        const login::ProcessResult r = login::regsvr(env, {login::libraryPath()});
        if (r.exitCode != 0)
            qFatal("quorvel-regsvr: %s", qPrintable(r.output));
        setProgramSetting("Connection", "ConnectionMode", QStringLiteral("1"));
        setProgramSetting("Connection", "LISId", QStringLiteral("LAB7"));
        platform::setInterval(QStringLiteral("tmrLoad"), 20);
        bolReconnecting = false;
    }
    ~StartWorld()
    {
        delete mdiMain::loaded();
        for (frmSplash *s : splashes())
            delete s;
        delete objCurrentUser.data();
        // Deferred deletions are otherwise left to an event loop, which does not run here, so they
        // are carried out before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void setProgramSetting(const char *section, const char *key, const QString &value)
    {
        platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
};
} // namespace

class TestMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCompletedRun()
    {
        StartWorld w;
        intCtrlIdCounter = 7;
        bolHasActiveWorkstation = false;
        QCOMPARE(Main(), StartupResult::Completed);

        QVERIFY(objCurrentUser);
        QCOMPARE(strEmployeeCode, QStringLiteral("1001"));
        QCOMPARE(intCtrlIdCounter, qint16(0));
        QVERIFY(bolHasActiveWorkstation);
        QCOMPARE(SQLConnection().CommandTimeout(), 120);
        QCOMPARE(SQLConnection().CursorLocation(), 3);
        QVERIFY(bolFileMode);
        QCOMPARE(strLISId, QStringLiteral("LAB7"));

        QCOMPARE(panel("sbMode"), QStringLiteral("Mode: FTP"));
        QCOMPARE(panel("sbHost"), QStringLiteral("Host: LAB7"));
        QCOMPARE(panel("sbServer"), QStringLiteral("Server: 127.0.0.1"));
        QVERIFY(!w.window.alarm);
        QVERIFY(!w.window.warning);
        QCOMPARE(w.window.lines, QStringList{kReady});
        QCOMPARE(logText().count(QStringLiteral("\r\n\r\nQUORVEL is now ready for communication...\r\n")), 1);
        QVERIFY(w.env.endCalls.isEmpty());

        // The splash gave the main window its caption and shows it a moment later.
        QCOMPARE(splashes().size(), 1);
        QCOMPARE(mdiMain::instance().windowTitle(), frmSplash::VersionText());
        QTRY_VERIFY(mdiMain::instance().isVisible());
        QVERIFY(splashes().isEmpty());
    }

    void aReRunAfterAReconnection()
    {
        StartWorld w;
        QCOMPARE(Main(), StartupResult::Completed);
        // The first splash has to be gone, or the later check that a re-run shows none would find
        // this one.
        QTRY_VERIFY(splashes().isEmpty());
        // A QPointer turns null when its object is deleted, so the comparison below holds even if
        // the new operator object gets the old address.
        QPointer<QObject> first = objCurrentUser;

        // Settings saved since take effect; the hook had raised the alarm and the warning.
        StartWorld::setProgramSetting("Connection", "ConnectionMode", QStringLiteral("0"));
        StartWorld::setProgramSetting("Connection", "LISId", QStringLiteral("GLUC-POCT"));
        w.window.alarm = w.window.warning = true;
        bolReconnecting = true;
        QCOMPARE(Main(), StartupResult::Completed);

        QVERIFY(splashes().isEmpty());
        QVERIFY(!bolReconnecting);
        QVERIFY(objCurrentUser && objCurrentUser != first);
        QCOMPARE(panel("sbMode"), QStringLiteral("Mode: TCP/IP"));
        QCOMPARE(panel("sbHost"), QStringLiteral("Host: GLUC-POCT"));
        QVERIFY(!w.window.alarm);
        QVERIFY(!w.window.warning);
        QCOMPARE(w.window.lines, (QStringList{kReady, kReady}));
        QCOMPARE(logText().count(QStringLiteral("QUORVEL is now ready for communication...")), 2);
        QCOMPARE(login::logInRecords(w.db, QStringLiteral("1001")), 2);
    }

    void theLogInAbandoned()
    {
        StartWorld w(false);
        // Set up before the call, because Main() does not return until the log-in window is
        // closed.
        login::whenShown(QStringLiteral("frmMain"), [](QWidget *logIn) { QTest::keyClick(logIn, Qt::Key_Escape); });
        QCOMPARE(Main(), StartupResult::EndedAtLogIn);
        QVERIFY(!mdiMain::loaded());
        QVERIFY(splashes().isEmpty());
        QVERIFY(!MessageWindowExists());
        QCOMPARE(w.window.loads, 0);
        QVERIFY(w.window.lines.isEmpty());
        QCOMPARE(QDir(w.env.programFolder()).entryList(QDir::Files), QStringList());
        QVERIFY(w.env.endCalls.isEmpty());

        // A re-run whose log-in fails keeps waiting for a later run to complete.
        bolReconnecting = true;
        login::whenShown(QStringLiteral("frmMain"), [](QWidget *logIn) { QTest::keyClick(logIn, Qt::Key_Escape); });
        QCOMPARE(Main(), StartupResult::EndedAtLogIn);
        QVERIFY(bolReconnecting);
        // The next test builds no StartWorld, whose constructor would clear this flag.
        bolReconnecting = false;
    }

    void anUnregisteredLibraryEndsTheProgram()
    {
        // StartWorld would register the library, so this test makes only the environment and the
        // recorder. The end of the program is recorded in endCalls with its exit code, and the
        // test goes on.
        TestEnvironment env;
        ActivityRecorder window;
        QCOMPARE(Main(), StartupResult::Failed);
        QCOMPARE(env.endCalls, QList<int>{1});
        QVERIFY(env.prompts.isEmpty());
        const QString description =
            QStringLiteral("ActiveX component can't create object Quorvel_User.clsCurrentUser: the class is not registered");
        QCOMPARE(window.lines, QStringList{QStringLiteral("QUORVEL: ") + description});
        QVERIFY(window.warning);
        QVERIFY(logText().contains(QStringLiteral("\r\n\r\n") + description + QStringLiteral("\r\n")));
    }

    void aSettingThatDoesNotConvertEndsTheProgram()
    {
        StartWorld w;
        // Cleared first, so that the reconnect timer checked below can only come from the stored
        // AutoReconnect setting.
        bolAutoReconnect = false;
        StartWorld::setProgramSetting("StartUp", "AutoReconnect", QStringLiteral("1"));
        StartWorld::setProgramSetting("OBR", "MultiOrder", QStringLiteral("maybe"));
        QCOMPARE(Main(), StartupResult::Failed);
        QCOMPARE(w.env.endCalls, QList<int>{1});
        // Logged first, then the hook (automatic reconnection was read before the bad setting),
        // then the description shown.
        const QString log = logText();
        const qsizetype logged = log.indexOf(QStringLiteral("\r\n\r\nType mismatch"));
        const qsizetype hooked = log.indexOf(QStringLiteral("Cannot Access server date, kaya naman 1."));
        // indexOf gives -1 for a missing text, so the second comparison also proves that the
        // hook's text is there: with logged at 40, a missing one would compare -1 > 40 and fail.
        QVERIFY(logged >= 0 && hooked > logged);
        QVERIFY(w.window.reconnectTimer);
        QVERIFY(w.window.lines.last().startsWith(QStringLiteral("QUORVEL: Type mismatch: setting OBR/MultiOrder")));
        QVERIFY(!w.window.lines.contains(kReady));
        bolAutoReconnect = false;
    }
};

QTEST_MAIN(TestMain)
#include "tst_main.moc"

#include "ActivityRecorder.h"
#include "LogText.h"
#include "LogInFixture.h"

#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/frmSplash.h"
#include "core/mdiMain.h"
#include "core/modMain.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
const QString kReady = QStringLiteral("\r\n\r\nQUORVEL is now ready for communication...\r\n");
} // namespace

class TestQuorvel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAsAUserStartsIt()
    {
        TestEnvironment env;
        TestDatabase db;
        login::addOperators(db);
        login::storeServer(db);
        login::remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        const login::ProcessResult registered = login::regsvr(env, {login::libraryPath()});
        QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
        const QString outbox = env.folder() + QStringLiteral("/outbox");
        const QString inbox = env.folder() + QStringLiteral("/inbox");
        QDir().mkpath(outbox);
        QDir().mkpath(inbox);
        auto setting = [](const char *section, const char *key, const QString &value) {
            platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
        };
        setting("Connection", "ConnectionMode", QStringLiteral("1"));
        setting("Directory", "Requests", outbox);
        setting("Directory", "Results", inbox);

        QProcess quorvel;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QUORVEL_CONFIG_DIR"), env.settingsFolder());
        e.insert(QStringLiteral("QUORVEL_PROGRAM_DIR"), env.programFolder());
        e.insert(QStringLiteral("QUORVEL_INTERVALS"), QStringLiteral("tmrLoad=50"));
        quorvel.setProcessEnvironment(e);
        quorvel.setProcessChannelMode(QProcess::ForwardedChannels);
        quorvel.start(qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/quorvel"), {});
        QVERIFY(quorvel.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(kReady), 20000);
        QCOMPARE(login::logInRecords(db, QStringLiteral("1001")), 1);
        // It lives on once the splash has handed over to the main window.
        QTest::qWait(500);
        QCOMPARE(quorvel.state(), QProcess::Running);

        // A second start while it runs: the message, and the running copy left as it was.
        const QString logBefore = logText();
        {
            ActivityRecorder window;
            QCOMPARE(Main(), StartupResult::AlreadyRunning);
            QCOMPARE(env.prompts.size(), 1);
            QCOMPARE(env.prompts[0].prompt, QStringLiteral("This application is already running!"));
            QCOMPARE(env.prompts[0].buttons, platform::vbExclamation | platform::vbOKOnly);
            QCOMPARE(env.prompts[0].title, QStringLiteral("LAB Machines Quorvel"));
            QVERIFY(window.lines.isEmpty());
            QVERIFY(!mdiMain::loaded());
        }
        QCOMPARE(logText(), logBefore);
        QCOMPARE(login::logInRecords(db, QStringLiteral("1001")), 1);
        QCOMPARE(quorvel.state(), QProcess::Running);

        // A copy that died leaves its lock behind; that does not count as running.
        quorvel.kill();
        QVERIFY(quorvel.waitForFinished(10000));
        QVERIFY(QFile::exists(env.settingsFolder() + QStringLiteral("/quorvel.lock")));
        {
            ActivityRecorder window;
            QCOMPARE(Main(), StartupResult::Completed);
            QCOMPARE(env.prompts.size(), 1);
        }
        QCOMPARE(logText().count(kReady), 2);

        delete mdiMain::loaded();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w))
                delete w;
        delete objCurrentUser.data();
    }
};

QTEST_MAIN(TestQuorvel)
#include "tst_quorvel.moc"

#include "WatchdogTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// The lazarix program copied into a folder of its own, where it finds its settings.ini and keeps
// its autostart entry, and started there with no arguments.
struct Program {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/lazarix");
    QString settingsPath = dir.path() + QStringLiteral("/settings.ini");
    QProcess process;

    bool start(const QString &platform)
    {
        if (!QFile::exists(path) && !QFile::copy(qEnvironmentVariable("LAZARIX_BIN"), path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(path, {});
        return process.waitForStarted(5000);
    }
};

} // namespace

// The lazarix program itself, registered the way the engine's control panel registers it:
// its settings.ini beside it, started with no arguments.
class TestProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restartsAndSavesAtTheSessionEnd_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void restartsAndSavesAtTheSessionEnd()
    {
        QFETCH(int, signalNumber);
        HelperCopy helper(QStringLiteral("lzxprogram-%1-%2").arg(QCoreApplication::applicationPid()).arg(signalNumber));
        Program watchdog;  // ended before the helper's copies are
        const QByteArray path = helper.path().toLocal8Bit();
        QVERIFY(writeFile(watchdog.settingsPath,
                          "[general]\r\nRestartGracePeriod = 5\r\nAutorun = 1\r\n[Application0]\r\n"
                          "FileName=" + path + "\r\nEnabled = 1\r\nCommand = \"" + path + "\"\r\n"
                          "CommandEnabled = 1 \r\nCrashNotResponding = 0 \r\nCrashNotRunning = 1 \r\n"
                          "KillIfHanged = 1 \r\nDelayEnabled = 0 \r\nCrashDelay = 0 \r\n"));
        const qint64 first = helper.start();
        QVERIFY(first);

        QVERIFY(watchdog.start(QStringLiteral("offscreen")));
        QTest::qWait(1000);

        ::kill(static_cast<pid_t>(first), SIGKILL);
        QVERIFY2(helper.waitForNew({first}, 5000) != 0, "the killed program was not started again");
        QVERIFY(watchdog.process.state() == QProcess::Running);

        ::kill(static_cast<pid_t>(watchdog.process.processId()), signalNumber);
        QVERIFY(watchdog.process.waitForFinished(5000));
        QCOMPARE(watchdog.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watchdog.process.exitCode(), 0);

        QCOMPARE(readFile(watchdog.settingsPath),
                 "[general]\r\nRestartGracePeriod=5\r\nAutorun=1\r\n\r\n[Application0]\r\nFileName=" + path
                     + "\r\nEnabled=1\r\nCommand=\"" + path + "\"\r\nCommandEnabled=1\r\nCrashNotResponding=0\r\n"
                       "CrashNotRunning=1\r\nKillIfHanged=1\r\nDelayEnabled=0\r\nCrashDelay=0\r\n\r\n");
        const QByteArray entry = readFile(watchdog.dir.path() + QStringLiteral("/config/autostart/lazarix.desktop"));
        QVERIFY2(entry.contains("\nExec=\"" + watchdog.path.toLocal8Bit() + "\" /hide\n"), entry.constData());
    }

    // A shell script watched at its own path, the program on a private X server: one copy while
    // it runs, one new copy after it is killed, and a script of the same file name in another
    // folder is never touched.
    void watchesAShellScript()
    {
        XvfbServer x;
        if (!x.ok())
            QSKIP("Xvfb could not be started");
        const QString name = QStringLiteral("lzxscript-%1.sh").arg(QCoreApplication::applicationPid());
        HelperCopy script(name, kShellHelper);
        HelperCopy bystander(name, kShellHelper);
        Program watchdog;
        const QByteArray path = script.path().toLocal8Bit();
        QVERIFY(writeFile(watchdog.settingsPath,
                          "[general]\r\nRestartGracePeriod=2\r\n[Application0]\r\nFileName=" + path
                              + "\r\nEnabled=1\r\nCommand=\"" + path + "\"\r\nCommandEnabled=1\r\n"
                                "CrashNotResponding=1\r\nCrashNotRunning=1\r\nKillIfHanged=1\r\n"));
        const qint64 first = script.start();
        const qint64 other = bystander.start();
        QVERIFY(first && other);

        QVERIFY(watchdog.start(QStringLiteral("xcb")));

        // Three checks and more than two grace periods.
        QTest::qWait(4500);
        QCOMPARE(script.pids(), QList<qint64>{first});
        QCOMPARE(script.running(), QList<qint64>{first});

        ::kill(static_cast<pid_t>(first), SIGKILL);
        const qint64 second = script.waitForNew({first}, 5000);
        QVERIFY2(second != 0, "the killed script was not started again");
        QTest::qWait(4500);
        QCOMPARE(script.pids(), (QList<qint64>{first, second}));
        QCOMPARE(script.running(), QList<qint64>{second});
        QCOMPARE(bystander.pids(), QList<qint64>{other});
        QCOMPARE(bystander.running(), QList<qint64>{other});

        QVERIFY(watchdog.process.state() == QProcess::Running);
        ::kill(static_cast<pid_t>(watchdog.process.processId()), SIGTERM);
        QVERIFY(watchdog.process.waitForFinished(5000));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

#include "WatchdogTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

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
        QTemporaryDir dir;
        const QString lazarix = dir.path() + QStringLiteral("/lazarix");
        QVERIFY(QFile::copy(qEnvironmentVariable("LAZARIX_BIN"), lazarix));
        QFile::setPermissions(lazarix, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        HelperCopy helper(QStringLiteral("lzxprogram-%1-%2").arg(QCoreApplication::applicationPid()).arg(signalNumber));
        const QByteArray path = helper.path().toLocal8Bit();
        QVERIFY(writeFile(dir.path() + QStringLiteral("/settings.ini"),
                          "[general]\r\nRestartGracePeriod = 5\r\nAutorun = 1\r\n[Application0]\r\n"
                          "FileName=" + path + "\r\nEnabled = 1\r\nCommand = \"" + path + "\"\r\n"
                          "CommandEnabled = 1 \r\nCrashNotResponding = 0 \r\nCrashNotRunning = 1 \r\n"
                          "KillIfHanged = 1 \r\nDelayEnabled = 0 \r\nCrashDelay = 0 \r\n"));
        const qint64 first = helper.start();
        QVERIFY(first);

        QProcess watchdog;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        watchdog.setProcessEnvironment(env);
        watchdog.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        watchdog.start(lazarix, {});
        QVERIFY(watchdog.waitForStarted(5000));
        QTest::qWait(1000);

        ::kill(static_cast<pid_t>(first), SIGKILL);
        QVERIFY2(helper.waitForNew({first}, 5000) != 0, "the killed program was not started again");
        QVERIFY(watchdog.state() == QProcess::Running);

        ::kill(static_cast<pid_t>(watchdog.processId()), signalNumber);
        QVERIFY(watchdog.waitForFinished(5000));
        QCOMPARE(watchdog.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watchdog.exitCode(), 0);

        QCOMPARE(readFile(dir.path() + QStringLiteral("/settings.ini")),
                 "[general]\r\nRestartGracePeriod=5\r\nAutorun=1\r\n\r\n[Application0]\r\nFileName=" + path
                     + "\r\nEnabled=1\r\nCommand=\"" + path + "\"\r\nCommandEnabled=1\r\nCrashNotResponding=0\r\n"
                       "CrashNotRunning=1\r\nKillIfHanged=1\r\nDelayEnabled=0\r\nCrashDelay=0\r\n\r\n");
        const QByteArray entry = readFile(dir.path() + QStringLiteral("/config/autostart/lazarix.desktop"));
        QVERIFY2(entry.contains("\nExec=\"" + lazarix.toLocal8Bit() + "\" /hide\n"), entry.constData());
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

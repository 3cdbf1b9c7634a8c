#include "ActivityRecorder.h"
#include "FakeWorkstation.h"
#include "LogText.h"
#include "LogInFixture.h"
#include "ReservedPort.h"

#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "shell/frmSplash.h"
#include "shell/mdiMain.h"
#include "core/modMain.h"
#include "shell/Main.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
const QString kReady = QStringLiteral("\r\n\r\nQUORVEL is now ready for communication...\r\n");
const QString kSourceDir = qEnvironmentVariable("QUORVEL_SOURCE_DIR");

void setting(const char *section, const char *key, const QString &value)
{
    platform::SaveSetting(kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// The connection mode, and request and result folders of the test's own; returns the result folder.
QString useFolders(const TestEnvironment &env, const QString &connectionMode)
{
    const QString outbox = env.folder() + QStringLiteral("/outbox");
    const QString inbox = env.folder() + QStringLiteral("/inbox");
    QDir().mkpath(outbox);
    QDir().mkpath(inbox);
    setting("Connection", "ConnectionMode", connectionMode);
    setting("Directory", "Requests", outbox);
    setting("Directory", "Results", inbox);
    return inbox;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo operator remembered by the log-in window, the test database as its server, and the
// log-in library registered: the program logs in by itself.
login::ProcessResult rememberDemoOperator(const TestEnvironment &env, TestDatabase &db)
{
    login::addOperators(db);
    login::storeServer(db);
    login::remember(QStringLiteral("1001"), QStringLiteral("demo123"));
    return login::regsvr(env, {login::libraryPath()});
}

// The built program as a user starts it, on the test's settings and program folder, with no display.
void startQuorvel(QProcess &quorvel, const TestEnvironment &env, const QString &intervals)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("QUORVEL_CONFIG_DIR"), env.settingsFolder());
    e.insert(QStringLiteral("QUORVEL_PROGRAM_DIR"), env.programFolder());
    e.insert(QStringLiteral("QUORVEL_INTERVALS"), intervals);
    quorvel.setProcessEnvironment(e);
    quorvel.setProcessChannelMode(QProcess::ForwardedChannels);
    quorvel.start(qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/quorvel"), {});
}

// The demo data (its psql commands left out: the operator comes with rememberDemoOperator).
void loadDemoData(TestDatabase &db)
{
    QStringList lines = QString::fromUtf8(fileBytes(kSourceDir + QStringLiteral("/db/postgres/demo.sql"))).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1Char('\\')); });
    db.exec(lines.join(QLatin1Char('\n')));
}

} // namespace

class TestQuorvel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAsAUserStartsIt()
    {
        TestEnvironment env;
        TestDatabase db;
        const login::ProcessResult registered = rememberDemoOperator(env, db);
        QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
        useFolders(env, QStringLiteral("1"));

        QProcess quorvel;
        startQuorvel(quorvel, env, QStringLiteral("tmrLoad=50"));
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

    // Socket mode with automatic start-up on the demo data: the picker connects the first demo
    // workstation by itself, the engine sends it the demo order, takes the demo result from the
    // host on its result port, acknowledges it, and the result poll stores it and removes its file.
    void connectsTheFirstWorkstationAndStoresItsResult()
    {
        TestEnvironment env;
        TestDatabase db;
        loadDemoData(db);
        const login::ProcessResult registered = rememberDemoOperator(env, db);
        QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
        const QString inbox = useFolders(env, QStringLiteral("0"));

        FakeWorkstation workstation;
        QVERIFY(workstation.listen() != 0);
        const ReservedPort reserved;
        const quint16 resultPort = reserved.number();
        QVERIFY(resultPort != 0);
        setting("StartUp", "AutoStart", QStringLiteral("1"));
        setting("Connection", "HostIP", QStringLiteral("127.0.0.1"));
        setting("Connection", "RequestPort", QString::number(workstation.port()));
        setting("Connection", "ResultPort", QString::number(resultPort));

        QProcess quorvel;
        startQuorvel(quorvel, env, QStringLiteral("tmrLoad=50,tmrGetRequests=300,tmrListen=200,tmrGetResult=300"));
        QVERIFY(quorvel.waitForStarted(10000));

        // The order of the demo barcode, framed, on the workstation's order port.
        const auto orderOf = [&workstation](const QByteArray &barcode) {
            for (const QByteArray &block : workstation.messages())
                if (block.contains("\rORC|NW|" + barcode + '|'))
                    return block;
            return QByteArray();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!orderOf("2600101").isEmpty(), qPrintable(logText() + logText(LogGeneral)), 30000);
        const QByteArray order = orderOf("2600101");
        QVERIFY2(order.startsWith("\x0bMSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|"), order.constData());
        QVERIFY(order.endsWith("\x1c\r"));
        QCOMPARE(quorvel.state(), QProcess::Running);

        // The listener is up once the order side is connected; the workstation connects as the host.
        const QString listening = QStringLiteral("Listening to port %1...").arg(resultPort);
        QTRY_VERIFY2_WITH_TIMEOUT(logText(LogGeneral).contains(listening), qPrintable(logText(LogGeneral)), 30000);
        workstation.connectTo(resultPort);
        QTRY_VERIFY_WITH_TIMEOUT(workstation.isConnected(), 10000);
        const int resultConnection = workstation.connectionCount() - 1;
        QByteArray result = fileBytes(kSourceDir + QStringLiteral("/db/postgres/demo-results/2600101.hl7"));
        QVERIFY(!result.isEmpty());
        result.replace('\n', '\r');
        workstation.send('\x0b' + result + "\x1c\r");

        QTRY_COMPARE_WITH_TIMEOUT(workstation.messages(resultConnection).size(), 1, 30000);
        const QByteArray ack = workstation.messages(resultConnection).constFirst();
        QVERIFY2(ack.startsWith("\x0bMSH|") && ack.endsWith("\x1c\r"), ack.constData());
        QVERIFY2(ack.contains("\rMSA|AA|R2600101"), ack.constData());
        QCOMPARE(FakeWorkstation::messageControlId(ack), QByteArray("R2600101"));

        const QString stored = QStringLiteral(
            "SELECT string_agg(TestCode || '=' || Result || ' ' || ExamName || ' ' || RefNum, ', ' ORDER BY TestCode) "
            "FROM laboratory.tblabinstrumentresult WHERE LISId = 'ZEV_LAB' AND SampleId = '26000101'");
        QTRY_COMPARE_WITH_TIMEOUT(db.scalar(stored),
                                  QStringLiteral("CHOL=212 CHOLESTEROL CS260011, GLU=98 GLUCOSE (FBS) CS260011, "
                                                 "HDLC=48 HDL CHOLESTEROL CS260011, LDLC=135 LDL CHOLESTEROL CS260011, "
                                                 "TRIG=145 TRIGLYCERIDES CS260011"),
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(inbox).entryList(QDir::Files | QDir::Hidden).isEmpty(), 30000);
        QVERIFY(logText(LogResult).contains(QStringLiteral("\rOBX|1|NM|GLU^GLUCOSE||98|mg/dL|70^110|N|||F\r")));
        QCOMPARE(quorvel.state(), QProcess::Running);
        quorvel.kill();
        QVERIFY(quorvel.waitForFinished(10000));
    }
};

QTEST_MAIN(TestQuorvel)
#include "tst_quorvel.moc"

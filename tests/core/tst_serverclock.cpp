/*
 * Checks the server's date and time as formatted text, the handling of a lost connection and the
 * probe that tests whether the server can be reached. GetServerDateTime takes its connection from
 * the global objCurrentUser, so a test must set up a connection and an operator before calling it.
 * Errors run through a common hook whose effects depend on the alarm and reconnection settings.
 * The tests observe them through the recorded window, the recorded program end and the log.
 */
#include "ActivityRecorder.h"
#include "LogText.h"
#include "ReservedPort.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/ServerClock.h"
#include "core/WriteLog.h"
#include "platform/Clock.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"
#include "platform/StoredServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {
// Writes the test server's settings into the store, where the probe looks for them. The port is a
// separate argument so that the same server can be described with a port that does not answer.
void storeServerSettings(const TestDatabase &db, const QString &port)
{
    const platform::ServerSettings s = db.settings();
    auto save = [](const char *key, const QString &value) {
        platform::SaveSetting(platform::kServerSettingsApp, platform::kServerSettingsSection, QString::fromLatin1(key), value);
    };
    save("Provider", s.provider);
    save("Server", s.server);
    save("Port", port);
    save("Catalog", s.catalog);
    save("Database", s.database);
    save("User", s.user);
    save("Password", platform::protect(QStringLiteral("not needed by the test cluster")));
}
} // namespace

class TestServerClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, a failed one too. The operators live on the tests' stacks, so the
    // global pointer has to be cleared before the next test could use it.
    void cleanup()
    {
        objCurrentUser = nullptr;
        bolAutoReconnect = false;
        bolAlarmEnabled = false;
    }

    // Seven o'clock shows the difference between codes 2 and 5: one gives 07, the other 7. Code 3
    // stops at the minutes, and code 4 drops leading zeros from month and day.
    void formats_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const QDateTime morning(QDate(2026, 1, 5), QTime(9, 7, 3));
        const QDateTime seven(QDate(2026, 11, 25), QTime(7, 0, 0));
        const QDateTime night(QDate(2026, 12, 31), QTime(23, 59, 58));
        QTest::newRow("1") << morning << 1 << "01/05/2026 09";
        QTest::newRow("2") << morning << 2 << "09";
        QTest::newRow("3") << morning << 3 << "202601050907";
        QTest::newRow("4") << morning << 4 << "1/5/2026";
        QTest::newRow("5") << morning << 5 << "9";
        QTest::newRow("0") << morning << 0 << "20260105090703";
        // A code without a format of its own gives the same full stamp as 0.
        QTest::newRow("other") << morning << 17 << "20260105090703";
        QTest::newRow("2 at seven") << seven << 2 << "07";
        QTest::newRow("5 at seven") << seven << 5 << "7";
        QTest::newRow("4 two digits") << seven << 4 << "11/25/2026";
        QTest::newRow("1 night") << night << 1 << "12/31/2026 23";
        QTest::newRow("5 night") << night << 5 << "23";
        QTest::newRow("0 night") << night << 0 << "20261231235958";
    }
    void formats()
    {
        QFETCH(QDateTime, at);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(FormatServerDateTime(at, code), text);
    }

    // The two clocks are set more than five years apart, so a result taken from the local one
    // would differ in every format used here.
    void theServerClockCountsNotTheLocalOne()
    {
        TestEnvironment env;
        ActivityRecorder window;
        TestDatabase db;
        db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(9, 7, 3)));
        platform::setFixedNow(QDateTime(QDate(2031, 6, 30), QTime(18, 45, 12)));
        platform::Connection connection;
        connection.Open(db.settings());
        TestOperator op(&connection);
        objCurrentUser = &op;

        QCOMPARE(GetServerDateTime(0), QStringLiteral("20260105090703"));
        QCOMPARE(GetServerDateTime(3), QStringLiteral("202601050907"));
        QCOMPARE(GetServerDateTime(4), QStringLiteral("1/5/2026"));
        QCOMPARE(GetServerDateTime(2), QStringLiteral("09"));
        // A successful read leaves no line in the window and does not end the program.
        QVERIFY(window.lines.isEmpty());
        QVERIFY(env.endCalls.isEmpty());
    }

    void aDatabaseErrorEndsTheProgram()
    {
        TestEnvironment env;
        ActivityRecorder window;
        bolAlarmEnabled = true;
        // A connection that was not opened makes the query fail at once, without any server being
        // involved.
        platform::Connection closed;  // never opened
        TestOperator op(&closed);
        objCurrentUser = &op;

        QCOMPARE(GetServerDateTime(0), QString());
        // The environment records the request to end the program, so control comes back here and
        // the empty return value can be checked as well.
        QCOMPARE(env.endCalls.size(), 1);
        QVERIFY(window.alarm);
        QVERIFY(window.warning);
        QCOMPARE(window.lines, QStringList{QStringLiteral("QUORVEL: Operation is not allowed when the object is closed.")});
        // The log record carries a suffix naming the place of the error, joined straight onto the
        // message, while the window line shows the message alone.
        QVERIFY(logText().contains(
            QStringLiteral("Operation is not allowed when the object is closed.Cannot Access server date, kaya naman 2.\r\n")));
    }

    // With reconnection off, the hook just sets the warning and the alarm; writing the message to
    // window and log is left to its caller.
    void theHookWithoutAutomaticReconnection()
    {
        TestEnvironment env;
        ActivityRecorder window;
        bolAlarmEnabled = true;
        HandleConnectionError(QStringLiteral("Connection reset by peer"));
        QVERIFY(window.alarm);
        QVERIFY(window.warning);
        QVERIFY(!window.reconnectTimer);
        QVERIFY(window.lines.isEmpty());
        QVERIFY(logText().isEmpty());

        // With the alarm setting off, the hook switches a running alarm off.
        bolAlarmEnabled = false;
        HandleConnectionError(QStringLiteral("again"));
        QVERIFY(!window.alarm);
    }

    // With reconnection on, the hook itself writes: two announcements, then the error text, and
    // one log record. The alarm stays off because its setting is off.
    void theHookWithAutomaticReconnection()
    {
        TestEnvironment env;
        ActivityRecorder window;
        bolAutoReconnect = true;
        HandleConnectionError(QStringLiteral("Path not found"));
        QVERIFY(!window.alarm);
        QVERIFY(window.warning);
        QVERIFY(window.reconnectTimer);
        QCOMPARE(window.lines,
                 (QStringList{QStringLiteral("QUORVEL: ATTEMPTING TO RECONNECT TO THE SERVER, PLEASE WAIT..."),
                              QStringLiteral("QUORVEL: During AUTOMATIC RECONNECTION, you might experience hanging of the "
                                             "QUORVEL which is NORMAL."),
                              QStringLiteral("QUORVEL: Path not found")}));
        const QString log = logText();
        QVERIFY(log.contains(QStringLiteral("\r\n\r\nPath not foundCannot Access server date, kaya naman 1.\r\n")));
        // Each record has one Sender line, so counting these counts the records.
        QCOMPARE(log.count(QStringLiteral("Sender: QUORVEL")), 1);

        // The common error path adds its own line and record after the hook's.
        window.lines.clear();
        ReportCommunicationError(QStringLiteral("Socket closed"), QStringLiteral(" Sa Timer."));
        // Three of the four lines come from the hook, which runs first; the fourth is the error
        // path's own. The second argument appears in the log and not in the window.
        QCOMPARE(window.lines.size(), 4);
        QCOMPARE(window.lines.last(), QStringLiteral("QUORVEL: Socket closed"));
        QVERIFY(logText().endsWith(QStringLiteral("Socket closed Sa Timer.\r\n") + QString(81, QLatin1Char('=')) + QStringLiteral("\r\n")));
    }

    void theProbe()
    {
        TestEnvironment env;
        ActivityRecorder window;
        TestDatabase db;
        storeServerSettings(db, db.port());
        QVERIFY(TestServerConnection());

        // The object stays in scope until the probe has run, so the port it stands for is held
        // throughout.
        const ReservedPort refusing;
        storeServerSettings(db, refusing.text());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!TestServerConnection());
        // A refused connection has to be noticed quickly; the bound catches a probe that waits for
        // a long timeout instead.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

        // The probe reports by its return value alone: even after a failure there is no window
        // line, no prompt and no log record.
        QVERIFY(window.lines.isEmpty());
        QVERIFY(env.prompts.isEmpty());
        QVERIFY(logText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerClock)
#include "tst_serverclock.moc"

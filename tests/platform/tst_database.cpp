/*
 * Exercises the database layer against a live PostgreSQL test database, and its ODBC side against
 * local sockets that stand where a SQL Server would be. The test class first creates tables and
 * functions in the test database and opens one connection, which most of the tests then share.
 * Tests that need other settings, a timeout or a failed opening make a connection of their own.
 * QtTest runs the slots in the order they are declared, so a test that writes rows deletes them
 * again before the next one counts on an empty table.
 */
#include "ReservedPort.h"
#include "TestDatabase.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/SqlDialect.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {
// A port on 127.0.0.1 that takes connections and drops them at once, counting them, so that an
// ODBC driver that tries it fails fast. count() is exact once the driver's attempt has returned.
class DroppingPort {
public:
    // The socket has to be listening before the thread starts, because the thread goes straight
    // into accept(). A port of 0 is taken as a failed bind, and qFatal() then ends the program, so
    // no half-built object is ever used.
    DroppingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_port = ntohs(bindToFreePort(m_fd, INADDR_LOOPBACK).sin_port);
        if (m_port == 0 || ::listen(m_fd, 16) != 0)
            qFatal("cannot listen on 127.0.0.1");
        // The thread works on this object's own members through the captured pointer, so the
        // object has to stay in place until the thread is joined. The atomic member already rules
        // out copying and moving.
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;  // shut down
                ::close(c);
                // The peer may see its connection closed before this line runs, so m_count can lag
                // for a moment. That is why count() joins the thread before it reads the number.
                ++m_count;
            }
        });
    }
    // The shutdown wakes a blocked accept() with an error, which ends the thread. Closing comes
    // after the join, or the thread could call accept() on a descriptor number that already
    // belongs to something else.
    ~DroppingPort()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    QString port() const { return QString::number(m_port); }
    // Stops taking connections; those already made but not yet taken are counted too.
    int count()
    {
        // Call this only after the driver's attempt has returned, since the port takes nothing
        // more afterwards. A second call, or the destructor, finds the thread already joined and
        // skips this step.
        if (m_thread.joinable()) {
            ::shutdown(m_fd, SHUT_RD);
            m_thread.join();
        }
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
        for (int c; (c = ::accept(m_fd, nullptr, nullptr)) >= 0;) {
            ::close(c);
            ++m_count;
        }
        return m_count;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    // Destroying a std::thread that is still joinable terminates the program, so the destructor
    // joins it when count() was never called.
    std::thread m_thread;
    std::atomic<int> m_count{0};
};
} // namespace

class TestDatabaseLayer : public QObject {
    Q_OBJECT

    TestDatabase *db = nullptr;
    // Shared state: a test that begins a transaction here has to end it, or the tests after it
    // would run inside that transaction.
    Connection *cn = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        db = new TestDatabase;
        // The order matters, because PostgreSQL checks the body of an SQL function when it is
        // created: t_rows must exist before t_add. The quoted column names keep their capitals,
        // while the unquoted function names are stored in lower case, which is how the PostgreSQL
        // command texts spell them. t_whoami exists in the password schema alone, so a call
        // without a qualifier shows which schema is searched.
        db->exec(QStringLiteral(
            "CREATE TABLE laboratory.t_rows(id serial, a text, b text);"
            "CREATE FUNCTION laboratory.t_echo(a text, b text DEFAULT '') "
            "RETURNS TABLE(\"First\" text, \"Second\" text, \"Missing\" text) "
            "LANGUAGE sql AS $$ SELECT a, b, NULL::text $$;"
            "CREATE FUNCTION laboratory.t_none(a text) RETURNS TABLE(\"X\" text) "
            "LANGUAGE sql AS $$ SELECT a WHERE false $$;"
            "CREATE FUNCTION laboratory.t_add(a text, b text) RETURNS void "
            "LANGUAGE sql AS $$ INSERT INTO laboratory.t_rows(a, b) VALUES (a, b) $$;"
            "CREATE FUNCTION laboratory.t_mode(mode smallint, a text) RETURNS TABLE(\"Mode\" int, \"A\" text) "
            "LANGUAGE sql AS $$ SELECT mode::int, a $$;"
            "CREATE FUNCTION laboratory.t_fail(a text) RETURNS void "
            "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'Sample % refused', a; END $$;"
            "CREATE FUNCTION password.t_check(u text, p text) RETURNS TABLE(\"intOkey\" smallint) "
            "LANGUAGE sql AS $$ SELECT CASE WHEN p = 'ok' THEN 1::smallint ELSE 0::smallint END $$;"
            "CREATE FUNCTION password.t_whoami() RETURNS TABLE(\"Schema\" text) "
            "LANGUAGE sql AS $$ SELECT 'password' $$;"));
        cn = new Connection;
        cn->Open(db->settings());
    }
    // The connection goes before the database it is connected to. Both pointers start as null, so
    // deleting one that was never set does nothing.
    void cleanupTestCase()
    {
        delete cn;
        delete db;
    }

    void callTextsPerDialect_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("args");
        QTest::addColumn<QString>("text");
        const int pg = int(Provider::PostgreSQL), ms = int(Provider::SqlServer);
        // The database name before the two dots becomes a schema, and the whole name goes to lower
        // case. The argument count decides the number of marks: 1 gives "(?)", 3 gives "(?, ?,
        // ?)", and 0 still leaves the empty parentheses that a PostgreSQL function call needs.
        QTest::newRow("pg qualified") << pg << "Laboratory..Lab_Barcode_GetPatientInfo" << 1
                                      << "SELECT * FROM laboratory.lab_barcode_getpatientinfo(?)";
        QTest::newRow("pg no args") << pg << "Laboratory..Lab_Barcode_GetControlID" << 0
                                    << "SELECT * FROM laboratory.lab_barcode_getcontrolid()";
        QTest::newRow("pg unqualified") << pg << "sp_Pass_CheckLogIn" << 3 << "SELECT * FROM sp_pass_checklogin(?, ?, ?)";
        QTest::newRow("pg station") << pg << "STATION..Nurse_SaveGlucoseResult" << 2
                                    << "SELECT * FROM station.nurse_saveglucoseresult(?, ?)";
        // A source that is already a query gets no call wrapped around it and no marks added,
        // although one argument is passed. Only the qualifier is rewritten:
        // "laboratory..tblabmaster" becomes "laboratory.tblabmaster".
        QTest::newRow("pg query") << pg << "SELECT COUNT(DISTINCT sectionid) AS NumSectionId FROM laboratory..tblabmaster WHERE barcode = ?" << 1
                                  << "SELECT COUNT(DISTINCT sectionid) AS NumSectionId FROM laboratory.tblabmaster WHERE barcode = ?";
        // Inside a query only the schema part is put in lower case. "tbPasswordMain" can keep its
        // capitals because PostgreSQL folds unquoted names itself.
        QTest::newRow("pg query two names") << pg << "SELECT EmployeeID FROM Password..tbPasswordMain WHERE EmployeeID = ?" << 1
                                            << "SELECT EmployeeID FROM password.tbPasswordMain WHERE EmployeeID = ?";
        QTest::newRow("pg clock") << pg << "Select getdate() as ServerDateTime" << 0 << "Select getdate() as ServerDateTime";
        // For SQL Server the name stays exactly as written, inside the ODBC call escape. With no
        // arguments the parentheses are left out altogether, unlike in the PostgreSQL form.
        QTest::newRow("ms qualified") << ms << "Laboratory..Lab_Barcode_RequestNotice" << 3
                                      << "{CALL Laboratory..Lab_Barcode_RequestNotice(?, ?, ?)}";
        QTest::newRow("ms no args") << ms << "Laboratory..Lab_Barcode_GetActiveWorkstations" << 0
                                    << "{CALL Laboratory..Lab_Barcode_GetActiveWorkstations}";
        QTest::newRow("ms query") << ms << "SELECT Barcode FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?" << 1
                                  << "SELECT Barcode FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?";
    }
    void callTextsPerDialect()
    {
        QFETCH(int, provider);
        QFETCH(QString, source);
        QFETCH(int, args);
        QFETCH(QString, text);
        QCOMPARE(SqlDialect::CommandText(Provider(provider), source, args), text);
    }

    void odbcConnectionTextBracesEveryValue_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");  // "" when the settings are refused
        const QString ms = QStringLiteral("ODBC Driver 17 for SQL Server");
        QTest::newRow("plain") << ms << "pw" << "DRIVER={ODBC Driver 17 for SQL Server};SERVER={LAB1};PORT={1433};"
                                              "DATABASE={Laboratory};UID={sa};PWD={pw};";
        QTest::newRow("separators stay inside") << ms << "a;UID=x'y" << "DRIVER={ODBC Driver 17 for SQL Server};SERVER={LAB1};"
                                                                       "PORT={1433};DATABASE={Laboratory};UID={sa};PWD={a;UID=x'y};";
        // Each closing brace in the value is written twice, and one more ends the value. The
        // password a};PORT={1} therefore becomes {a}};PORT={1}}}, where the last three braces are
        // the doubled one and the real end, and PORT stays part of the password.
        QTest::newRow("brace doubled") << ms << "a};PORT={1}" << "DRIVER={ODBC Driver 17 for SQL Server};SERVER={LAB1};"
                                                                 "PORT={1433};DATABASE={Laboratory};UID={sa};PWD={a}};PORT={1}}};";
        // An empty driver name selects FreeTDS. Semicolons and quotes are accepted there as long
        // as the braces enclose them.
        QTest::newRow("freetds plain") << "" << "a;b'c" << "DRIVER={FreeTDS};SERVER={LAB1};PORT={1433};"
                                                          "DATABASE={Laboratory};UID={sa};PWD={a;b'c};";
        // For FreeTDS a closing brace is not doubled but refused with an Error, and the empty text
        // in the last column stands for that.
        QTest::newRow("freetds brace refused") << "" << "a}b" << "";
        // The same refusal has to apply when the driver is given as a path to the FreeTDS library
        // instead of by name.
        QTest::newRow("freetds library brace refused") << "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so" << "x}" << "";
    }
    void odbcConnectionTextBracesEveryValue()
    {
        QFETCH(QString, driver);
        QFETCH(QString, password);
        QFETCH(QString, text);
        ServerSettings s;
        s.provider = QStringLiteral("SQLServer");
        s.odbcDriver = driver;
        s.server = QStringLiteral("LAB1");
        s.port = QStringLiteral("1433");
        s.database = QStringLiteral("Laboratory");
        s.user = QStringLiteral("sa");
        s.password = password;
        if (text.isEmpty())
            QVERIFY_THROWS_EXCEPTION(Error, OdbcConnectionString(s));
        else
            QCOMPARE(OdbcConnectionString(s), text);
    }

    // Through the real driver manager and FreeTDS: a value cannot send the connection to another
    // server or port, nor load another driver.
    void odbcValuesCannotRedirectTheConnection()
    {
        // A missing driver has to fail the test here. Otherwise Open() would throw for that
        // reason, and the first check below would pass without any connection being tried.
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so")),
                 "FreeTDS (tdsodbc) is missing: scripts/install-deps.sh installs it");
        ServerSettings s;
        s.provider = QStringLiteral("SQLServer");
        s.server = QStringLiteral("127.0.0.1");
        s.database = QStringLiteral("Laboratory");
        s.user = QStringLiteral("sa");
        s.connectTimeout = 5;
        {
            // New ports for each block, so the counts of one case cannot carry over into the next.
            DroppingPort configured, other;
            s.port = configured.port();
            s.password = QStringLiteral("pw;PORT=%1;SERVER='127.0.0.1'").arg(other.port());
            Connection odbc;
            QVERIFY_THROWS_EXCEPTION(Error, odbc.Open(s));  // no SQL Server there
            // Shows that the driver did reach the network. Without this check, a count of zero on
            // the other port would prove nothing.
            QVERIFY(configured.count() > 0);
            QCOMPARE(other.count(), 0);
        }
        {
            DroppingPort configured, other;
            s.port = configured.port();
            // This password closes its own brace, so with FreeTDS it has to be refused while the
            // connection text is being built.
            s.password = QStringLiteral("pw};PORT={%1};SERVER={127.0.0.1};").arg(other.port());
            Connection odbc;
            try {
                odbc.Open(s);
                QFAIL("opened");
            } catch (const Error &e) {
                // The message names the field that was refused, which tells this refusal apart
                // from an ordinary connection failure.
                QVERIFY2(e.description().contains(QStringLiteral("PWD")), qPrintable(e.description()));
            }
            // Zero on both ports means that the refusal came before any connection was tried, even
            // to the configured server.
            QCOMPARE(configured.count() + other.count(), 0);
            QCOMPARE(odbc.State(), 0);
        }
        // A driver that reads doubled braces gets the value whole; the driver manager loads the
        // driver the settings name, not one named inside a value.
        s.odbcDriver = QStringLiteral("/nonexistent/libquorvel-configured.so");
        s.password = QStringLiteral("x};DRIVER={/nonexistent/libquorvel-other.so};");
        try {
            Connection().Open(s);
            QFAIL("opened");
        } catch (const Error &e) {
            // Neither library exists, so the loading error names the file that the driver manager
            // tried to load, and that shows which of the two DRIVER entries it followed.
            QVERIFY2(e.description().contains(QStringLiteral("libquorvel-configured.so"))
                         && !e.description().contains(QStringLiteral("libquorvel-other")),
                     qPrintable(e.description()));
        }
    }

    void argumentsArriveInOrderAndFieldsByAnyCase()
    {
        Recordset rs = cn->OpenRecordset(QStringLiteral("Laboratory..t_echo"), {QStringLiteral("one"), QStringLiteral("two")});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Text(QStringLiteral("first")), QStringLiteral("one"));
        QCOMPARE(rs.Text(QStringLiteral("SECOND")), QStringLiteral("two"));
        QVERIFY(rs.IsNull(QStringLiteral("Missing")));
        // Text() turns NULL into an empty string, so only IsNull() can tell the two apart. A
        // column that is not in the result at all is an Error.
        QCOMPARE(rs.Text(QStringLiteral("Missing")), QString());
        QVERIFY_THROWS_EXCEPTION(Error, rs.Value(QStringLiteral("Nope")));

        // A trailing argument left out takes its default; an empty text stays a text, not NULL.
        rs = cn->OpenRecordset(QStringLiteral("Laboratory..t_echo"), {QString()});
        // Even a null QString is sent as an empty text. To send NULL, pass an invalid QVariant, as
        // the next call does; its integer 7 comes back from the text column as "7".
        QVERIFY(!rs.IsNull(QStringLiteral("First")));
        QCOMPARE(rs.Text(QStringLiteral("Second")), QString());
        rs = cn->OpenRecordset(QStringLiteral("Laboratory..t_echo"), {QVariant(), 7});
        QVERIFY(rs.IsNull(QStringLiteral("First")));
        QCOMPARE(rs.Text(QStringLiteral("Second")), QStringLiteral("7"));

        // The function takes a smallint, and PostgreSQL does not narrow an integer to smallint by
        // itself when it looks for a function. The call is found only if the 10 arrives in a form
        // that fits.
        rs = cn->OpenRecordset(QStringLiteral("Laboratory..t_mode"), {10, QStringLiteral("x")});
        QCOMPARE(rs.Value(QStringLiteral("Mode")).toInt(), 10);
    }

    void valuesCannotChangeTheCommand()
    {
        // Pasted into the command, this value would end the literal and drop the table. Reading it
        // back unchanged proves both that it was stored as data and that the table is still there.
        const QString hostile = QStringLiteral("x'); DROP TABLE laboratory.t_rows; --");
        cn->Execute(QStringLiteral("Laboratory..t_add"), {hostile, QStringLiteral("'")});
        // Four quotes in SQL are a literal holding one quote, which is the second value stored
        // above.
        QCOMPARE(db->scalar(QStringLiteral("SELECT a FROM laboratory.t_rows WHERE b = ''''")), hostile);
        db->exec(QStringLiteral("DELETE FROM laboratory.t_rows"));
    }

    void noRowIsARecordCountOfZero()
    {
        Recordset rs = cn->OpenRecordset(QStringLiteral("Laboratory..t_none"), {QStringLiteral("a")});
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY(rs.IsEOF());
        // Column X exists in this result, but there is no row to read from, and that is an Error
        // rather than an empty value.
        QVERIFY_THROWS_EXCEPTION(Error, rs.Value(QStringLiteral("X")));
        rs.Close();
        QVERIFY(!rs.isOpen());
    }

    void errorsCarryTheDriversText()
    {
        try {
            cn->Execute(QStringLiteral("Laboratory..t_fail"), {QStringLiteral("42")});
            QFAIL("no error");
        } catch (const Error &e) {
            // The comparison is for equality, so the server's message has to arrive without any
            // prefix or code added by the driver.
            QCOMPARE(e.description(), QStringLiteral("Sample 42 refused"));
            QCOMPARE(e.number(), err::DatabaseError);  // PostgreSQL's codes are not numbers
        }
        try {
            cn->OpenRecordset(QStringLiteral("Laboratory..Lab_No_Such_Thing"));
            QFAIL("no error");
        } catch (const Error &e) {
            // The name is looked for in lower case because that is how it was sent to PostgreSQL.
            QVERIFY2(e.description().contains(QStringLiteral("lab_no_such_thing")), qPrintable(e.description()));
        }
        // The connection goes on working after an error outside a transaction.
        QCOMPARE(cn->OpenRecordset(QStringLiteral("Laboratory..t_echo"), {QStringLiteral("ok")}).Text(QStringLiteral("First")),
                 QStringLiteral("ok"));
    }

    void commitAndRollback()
    {
        cn->BeginTrans();
        QVERIFY(cn->InTransaction());
        cn->Execute(QStringLiteral("Laboratory..t_add"), {QStringLiteral("kept"), QStringLiteral("t")});
        cn->CommitTrans();
        QVERIFY(!cn->InTransaction());

        cn->BeginTrans();
        cn->Execute(QStringLiteral("Laboratory..t_add"), {QStringLiteral("dropped"), QStringLiteral("t")});
        // In PostgreSQL a failed statement spoils the whole transaction, so the insert before it
        // cannot be kept. RollbackTrans() is still needed to leave that state.
        QVERIFY_THROWS_EXCEPTION(Error, cn->Execute(QStringLiteral("Laboratory..t_fail"), {QStringLiteral("1")}));
        cn->RollbackTrans();
        // All the rows are joined in order of id, so a surviving second row would show up as
        // "kept,dropped".
        QCOMPARE(db->scalar(QStringLiteral("SELECT string_agg(a, ',' ORDER BY id) FROM laboratory.t_rows")), QStringLiteral("kept"));

        // A commit after a failed statement is refused with a text that says so, and keeps nothing.
        cn->BeginTrans();
        cn->Execute(QStringLiteral("Laboratory..t_add"), {QStringLiteral("lost"), QStringLiteral("t")});
        QVERIFY_THROWS_EXCEPTION(Error, cn->Execute(QStringLiteral("Laboratory..t_fail"), {QStringLiteral("2")}));
        try {
            cn->CommitTrans();
            QFAIL("the commit was taken");
        } catch (const Error &e) {
            QVERIFY2(e.description().contains(QStringLiteral("commit"), Qt::CaseInsensitive), qPrintable(e.description()));
        }
        // A refused commit still ends the transaction, so the caller need not roll back, and the
        // connection can begin a new one.
        QVERIFY(!cn->InTransaction());
        QCOMPARE(db->scalar(QStringLiteral("SELECT string_agg(a, ',' ORDER BY id) FROM laboratory.t_rows")), QStringLiteral("kept"));
        db->exec(QStringLiteral("DELETE FROM laboratory.t_rows"));
    }

    void unqualifiedNamesRunInTheConnectionsOwnDatabase()
    {
        Connection own;
        // The database named in the settings decides where names without a qualifier are looked
        // up.
        own.Open(db->settings(QStringLiteral("PASSWORD")));
        QCOMPARE(own.OpenRecordset(QStringLiteral("t_whoami")).Text(QStringLiteral("Schema")), QStringLiteral("password"));
        QVERIFY_THROWS_EXCEPTION(Error, cn->OpenRecordset(QStringLiteral("t_whoami")));  // cn's own is LABORATORY
    }

    void outputParametersAndSizes()
    {
        // Each entry holds a name, a value, whether it is an output, and a size in characters. The
        // output is filled from the result column of the same name without the "@", here intOkey.
        QList<Parameter> params = {{QStringLiteral("@UserID"), QStringLiteral("1001"), false, 10},
                                   {QStringLiteral("@Password"), QStringLiteral("ok"), false, 32},
                                   {QStringLiteral("@intOkey"), QVariant(), true}};
        cn->ExecuteCommand(QStringLiteral("Password..t_check"), params);
        QCOMPARE(params[2].value.toInt(), 1);
        params[1].value = QStringLiteral("bad");
        // The same list is used again, so the 1 left by the first call has to be overwritten with
        // 0.
        cn->ExecuteCommand(QStringLiteral("Password..t_check"), params);
        QCOMPARE(params[2].value.toInt(), 0);
        params[0].value = QStringLiteral("12345678901");  // 11 characters for a 10-character parameter
        try {
            cn->ExecuteCommand(QStringLiteral("Password..t_check"), params);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::DataOverflow);
        }
    }

    void theJournalSeesEveryCommand()
    {
        // The signal carries the source as the caller wrote it, not the text made for the dialect,
        // together with the arguments in their order.
        QSignalSpy spy(cn, &Connection::executing);
        cn->OpenRecordset(QStringLiteral("Laboratory..t_echo"), {QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("Laboratory..t_echo"));
        QCOMPARE(spy[0][1].toList(), (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void serverClockMovesAndCanBeFixed()
    {
        // PostgreSQL's now() stands still for the length of a transaction. Reading twice inside
        // one shows that getdate() follows the real clock instead.
        cn->BeginTrans();
        const QDateTime a = cn->OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime")).Value(0).toDateTime();
        QTest::qWait(20);
        const QDateTime b = cn->OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime")).Value(0).toDateTime();
        cn->CommitTrans();
        QVERIFY(b > a);
        db->setServerTime(QDateTime(QDate(2026, 1, 5), QTime(9, 7, 0)));
        QCOMPARE(cn->OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime")).Value(0).toDateTime(),
                 QDateTime(QDate(2026, 1, 5), QTime(9, 7, 0)));
        // An empty time lets the clock run again. The database is shared, so a fixed time would
        // otherwise reach the later tests.
        db->setServerTime({});
    }

    void commandTimeoutStopsALongCommand()
    {
        Connection own;
        own.Open(db->settings());
        // The limit is set on a separate connection so that the shared one keeps its own. It runs
        // out well before the three-second sleep ends.
        own.setCommandTimeout(1);
        QVERIFY_THROWS_EXCEPTION(Error, own.OpenRecordset(QStringLiteral("SELECT pg_sleep(3)")));
    }

    void openingFailsWithTheDriversTextAndStaysClosed()
    {
        ServerSettings s = db->settings();
        s.port = QStringLiteral("1");
        s.connectTimeout = 2;
        Connection own;
        try {
            own.Open(s);
            QFAIL("no error");
        } catch (const Error &e) {
            QVERIFY(!e.description().isEmpty());
        }
        QCOMPARE(own.State(), 0);
        // A connection whose opening failed refuses commands with an Error, and the same object
        // can be opened again with good settings, as happens below.
        QVERIFY_THROWS_EXCEPTION(Error, own.OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime")));

        // Quotes and semicolons in the values reach the driver as values.
        s = db->settings();
        s.password = QStringLiteral("x' host=elsewhere; port=1");
        own.Open(s);  // trust authentication accepts any password; the host and port stand
        QCOMPARE(own.State(), 1);
        own.Close();
        QCOMPARE(own.State(), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"

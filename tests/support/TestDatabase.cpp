/*
 * Clones a PostgreSQL database from a template for the life of one object and gives SQL access to
 * it through Qt's driver. The constructor finds the cluster's port, creates the database over a
 * short-lived maintenance connection and then opens a second connection, which query() looks up
 * under the name in m_admin. exec(), scalar() and setServerTime() go through query(), which
 * reports failed SQL by throwing platform::Error, while trouble in the constructor ends the
 * process with qFatal. The destructor gives up the second connection before it drops the database
 * over another maintenance connection.
 */
#include "TestDatabase.h"

#include "platform/Error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
// Numbers the databases of this process; the process id in the name keeps test programs that run
// side by side apart.
QAtomicInt serial;

// Registers the connection under `name` without opening it: the caller opens it and must later
// pass the same name to removeDatabase().
QSqlDatabase adminConnection(const QString &name, const QString &port, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port.toInt());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
    return db;
}

void runOn(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(sql))
        qFatal("test database: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}
} // namespace

QString TestDatabase::clusterPort()
{
    QFile f(qEnvironmentVariable("QUORVEL_TEST_PGDIR") + QStringLiteral("/port"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

TestDatabase::TestDatabase()
{
    m_port = clusterPort();
    if (m_port.isEmpty())
        qFatal("test database: the PostgreSQL fixture is not running (run the test through ctest)");
    const QString templ = qEnvironmentVariable("QUORVEL_PG_TEMPLATE", QStringLiteral("quorvel_template"));
    const int n = serial.fetchAndAddRelaxed(1);
    // The third database of process 4711, made when the millisecond clock ends in 34567, is called
    // t_4711_2_34567.
    m_name = QStringLiteral("t_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(n).arg(QDateTime::currentMSecsSinceEpoch() % 100000);

    const QString maint = QStringLiteral("maint-") + m_name;
    {
        QSqlDatabase db = adminConnection(maint, m_port, QStringLiteral("postgres"));
        if (!db.open())
            qFatal("test database: cannot reach the cluster: %s", qPrintable(db.lastError().text()));
        // A template in use by another creation is retried for a while.
        for (int attempt = 0;; ++attempt) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(m_name, templ)))
                break;
            // Attempts 0 to 50 are each followed by a 100 ms wait, so the 52nd failure is fatal
            // after a good five seconds. Any error is retried, not only a template in use.
            if (attempt > 50)
                qFatal("test database: %s", qPrintable(q.lastError().text()));
            QTest::qWait(100);
        }
    }
    // The block above has ended, so its database and query handles are gone; Qt warns and breaks
    // queries when a connection is removed while still referred to.
    QSqlDatabase::removeDatabase(maint);

    m_admin = QStringLiteral("admin-") + m_name;
    QSqlDatabase db = adminConnection(m_admin, m_port, m_name);
    if (!db.open())
        qFatal("test database: %s", qPrintable(db.lastError().text()));
}

TestDatabase::~TestDatabase()
{
    if (m_name.isEmpty())
        return;
    {
        // The handle is a temporary that dies with this statement, which leaves the connection
        // unreferenced for its removal.
        QSqlDatabase::database(m_admin).close();
    }
    QSqlDatabase::removeDatabase(m_admin);
    const QString maint = QStringLiteral("drop-") + m_name;
    {
        QSqlDatabase db = adminConnection(maint, m_port, QStringLiteral("postgres"));
        // FORCE disconnects sessions still open on the database, which would otherwise make the
        // drop fail.
        if (db.open())
            runOn(maint, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name));
    }
    QSqlDatabase::removeDatabase(maint);
}

platform::ServerSettings TestDatabase::settings(const QString &database) const
{
    platform::ServerSettings s;
    s.provider = QStringLiteral("PostgreSQL");
    s.server = QStringLiteral("127.0.0.1");
    s.port = m_port;
    // The catalog is the PostgreSQL database created here; `database` is just the name the caller
    // passes.
    s.catalog = m_name;
    s.database = database;
    s.user = QStringLiteral("postgres");
    s.connectTimeout = 5;
    return s;
}

void TestDatabase::exec(const QString &sql, const QVariantList &args) { query(sql, args); }

platform::Recordset TestDatabase::query(const QString &sql, const QVariantList &args)
{
    QSqlQuery q(QSqlDatabase::database(m_admin));
    // Without arguments the text may hold several statements (set-up scripts).
    bool ok = false;
    if (args.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        // Arguments fill the placeholders by position. After a failed prepare nothing is bound or
        // run, so lastError() still tells why the prepare failed.
        for (int i = 0; ok && i < args.size(); ++i)
            q.bindValue(i, platform::bindValue(args[i]));
        ok = ok && q.exec();
    }
    if (!ok)
        throw platform::Error(platform::err::DatabaseError, q.lastError().text(), sql);
    return platform::ReadAll(q);
}

QString TestDatabase::scalar(const QString &sql, const QVariantList &args)
{
    platform::Recordset rs = query(sql, args);
    return rs.RecordCount() > 0 ? rs.Text(0) : QString();
}

void TestDatabase::setServerTime(const QDateTime &at)
{
    // The old row goes first, so repeated calls do not pile up rows, and an invalid time leaves
    // the table empty. Times are stored in whole seconds: 08:00:00.750 becomes 08:00:00.
    exec(QStringLiteral("DELETE FROM public.clock_override"));
    if (at.isValid())
        exec(QStringLiteral("INSERT INTO public.clock_override(fixed_time) VALUES (?::timestamp)"),
             {at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

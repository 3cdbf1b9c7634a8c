/*
 * Runs SQL over one Qt connection, by QPSQL or QODBC, and turns driver failures into Error
 * exceptions. After Open, each statement call checks that the connection is open, emits executing,
 * takes a prepared statement from the cache, binds the values and runs it. The cached queries
 * belong to the open connection, so Close drops them first, and Open starts with Close. Rows are
 * copied out whole, so a Recordset does not depend on the query that filled it.
 */
#include "Connection.h"
#include "Error.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace platform {

namespace {
// Gives each Connection its own name in Qt's registry (quorvel-0, quorvel-1), since adding a
// second connection under a used name would replace the first.
QAtomicInt connectionSerial;

// The driver's number (when it is a number) and its text, first line, without the severity.
Error sqlError(const QSqlError &e, const QString &context)
{
    // PostgreSQL's codes are not all numbers: "23505" is passed on as 23505, while "42P01" does
    // not parse and becomes err::DatabaseError, as does 0.
    bool numeric = false;
    const long native = e.nativeErrorCode().trimmed().toLong(&numeric);
    QString text = e.databaseText().trimmed();
    // A refused COMMIT (the transaction had already failed) comes with a server text of "()".
    if (!text.contains(QRegularExpression(QStringLiteral("\\w"))))
        text = e.driverText().trimmed();
    // "ERROR:  duplicate key" followed by a detail line ends as "duplicate key".
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    if (nl > 0)
        text = text.left(nl).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error in %1").arg(context);
    return Error(numeric && native != 0 ? native : err::DatabaseError, text, context);
}

// Matches a part of the text, so a library path such as "libtdsodbc.so" counts as well as the
// plain driver name.
bool isFreeTds(const QString &driver)
{
    return driver.contains(QLatin1String("freetds"), Qt::CaseInsensitive)
           || driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}

// One attribute of the connection text: the value braced, so that ";", "=" and quotes stay inside
// it, and a closing brace doubled as ODBC escapes it. FreeTDS does not read the doubled brace: it
// ends the value at a brace before a ";", so a value holding "}" could add attributes of its own
// (another port or server); such a value is refused there rather than sent.
QString odbcAttribute(const char *name, const QString &value, bool freeTds)
{
    if (freeTds && value.contains(QLatin1Char('}')))
        throw Error(err::DatabaseError,
                    QStringLiteral("The connection setting %1 cannot hold \"}\" with the FreeTDS driver")
                        .arg(QLatin1String(name)));
    // For other drivers a password "a}b;c" is written as PWD={a}}b;c}; and stays one value.
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1String(name) + QStringLiteral("={") + v + QStringLiteral("};");
}
} // namespace

QString OdbcConnectionString(const ServerSettings &settings)
{
    // The default is filled in before the FreeTDS test, so an empty driver name also comes under
    // the brace rule.
    const QString driver = settings.odbcDriver.isEmpty() ? QStringLiteral("FreeTDS") : settings.odbcDriver;
    const bool freeTds = isFreeTds(driver);
    QString text = odbcAttribute("DRIVER", driver, freeTds) + odbcAttribute("SERVER", settings.server, freeTds);
    if (!settings.port.trimmed().isEmpty())
        text += odbcAttribute("PORT", settings.port.trimmed(), freeTds);
    return text + odbcAttribute("DATABASE", settings.database, freeTds) + odbcAttribute("UID", settings.user, freeTds)
           + odbcAttribute("PWD", settings.password, freeTds);
}

Recordset ReadAll(QSqlQuery &query, const QStringList *known)
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;
    // A statement that returns no rows by its nature gives a Recordset without columns. Names
    // passed in by the caller save building the driver's record again; values are read by
    // position, so those names must be in the order of the result.
    if (query.isSelect()) {
        if (known) {
            columns = *known;
        } else {
            const QSqlRecord rec = query.record();
            for (int c = 0; c < rec.count(); ++c)
                columns << rec.fieldName(c);
        }
        const int count = static_cast<int>(columns.size());
        while (query.next()) {
            QVector<QVariant> row;
            row.reserve(count);
            for (int c = 0; c < count; ++c)
                row << query.value(c);
            rows << row;
        }
    }
    return Recordset(columns, rows);
}

QVariant bindValue(const QVariant &arg)
{
    // Only an invalid variant is sent as NULL; what follows is sent as text, 42 as "42".
    if (!arg.isValid())
        return QVariant(QMetaType::fromType<QString>());  // NULL
    QString s = arg.toString();
    if (arg.metaType().id() == QMetaType::Bool)
        s = arg.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Qt would bind a null QString as NULL, so it is changed to an empty text that is not null. An
    // empty argument thus stays different from a missing one.
    if (s.isNull())
        s = QString::fromLatin1("", 0);
    return s;
}

Connection::Connection(QObject *parent)
    : QObject(parent), m_name(QStringLiteral("quorvel-%1").arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection() { Close(); }

int Connection::State() const { return m_db.isOpen() ? 1 : 0; }

void Connection::requireOpen() const
{
    if (!IsOpen())
        throw Error(err::ConnectionClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Connection::Open(const ServerSettings &settings)
{
    // Frees the registry name for addDatabase below, and means that a failed Open leaves the
    // object closed, not on its former server.
    Close();
    m_settings = settings;
    m_provider = providerFromName(settings.provider);
    {
        // This handle ends with the block, leaving m_db as the one handle, so that Close can
        // remove the connection if the session settings fail.
        QSqlDatabase db;
        if (m_provider == Provider::PostgreSQL) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            db.setHostName(settings.server);
            bool ok = false;
            // A blank or unreadable port is not set, which leaves the driver's default.
            const int port = settings.port.trimmed().toInt(&ok);
            if (ok)
                db.setPort(port);
            db.setDatabaseName(settings.catalog.isEmpty() ? QStringLiteral("quorvel") : settings.catalog);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            // At least 1 second, because libpq takes 0 as waiting without limit.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, settings.connectTimeout)));
        } else {
            const QString text = OdbcConnectionString(settings);  // before the driver is added: it may refuse
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
            db.setDatabaseName(text);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(qMax(1, settings.connectTimeout)));
        }
        if (!db.open()) {
            // The error is read while the handle still exists; the handle is then emptied before
            // removeDatabase, which expects the connection to be out of use.
            const Error e = sqlError(db.lastError(), QStringLiteral("Open"));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw e;
        }
        m_db = db;
    }
    try {
        // A connection without its search path would look up names in the wrong schema, so a
        // failure here closes it and passes the error on.
        applySessionSettings();
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::applySessionSettings()
{
    if (m_provider != Provider::PostgreSQL)
        return;
    // set_config is used because SET takes no bound values. The schema is bound twice, once for
    // each placeholder: "Sales" gives the path sales, public, and a blank one gives public alone.
    // The last argument, false, makes the setting last for the session and not just the
    // transaction.
    QSqlQuery q(m_db);
    const QString schema = m_settings.database.trimmed().toLower();
    q.prepare(QStringLiteral("SELECT set_config('search_path', CASE WHEN ? = '' THEN 'public' "
                             "ELSE quote_ident(?) || ', public' END, false)"));
    q.addBindValue(bindValue(schema));
    q.addBindValue(bindValue(schema));
    if (!q.exec())
        throw sqlError(q.lastError(), QStringLiteral("Open"));
    q.prepare(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"));
    // PostgreSQL counts in milliseconds, so 30 is sent as "30000"; a negative value becomes 0,
    // which turns the limit off.
    q.addBindValue(QString::number(qMax(0, m_commandTimeout) * 1000));
    if (!q.exec())
        throw sqlError(q.lastError(), QStringLiteral("CommandTimeout"));
}

void Connection::setCommandTimeout(int seconds)
{
    // The value is kept even while closed, and the next Open applies it.
    m_commandTimeout = seconds;
    if (IsOpen())
        applySessionSettings();
}

void Connection::Close()
{
    // The order matters: the prepared queries use the driver, so they go before the connection
    // closes and its name is removed.
    m_statements.clear();
    m_inTransaction = false;
    if (m_db.isValid())
        m_db.close();
    // The registry's connection goes only when no handle to it is left.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::BeginTrans()
{
    requireOpen();
    Q_EMIT executing(QStringLiteral("BeginTrans"), {});
    if (!m_db.transaction())
        throw sqlError(m_db.lastError(), QStringLiteral("BeginTrans"));
    // Set only once the driver has begun the transaction; a failed start leaves the flag as it
    // was.
    m_inTransaction = true;
}

void Connection::CommitTrans()
{
    requireOpen();
    Q_EMIT executing(QStringLiteral("CommitTrans"), {});
    // Cleared before the commit, so the flag is down even when the commit throws. RollbackTrans
    // keeps the same order.
    m_inTransaction = false;
    if (!m_db.commit())
        throw sqlError(m_db.lastError(), QStringLiteral("CommitTrans"));
}

void Connection::RollbackTrans()
{
    requireOpen();
    Q_EMIT executing(QStringLiteral("RollbackTrans"), {});
    m_inTransaction = false;
    if (!m_db.rollback())
        throw sqlError(m_db.lastError(), QStringLiteral("RollbackTrans"));
}

// The text of a statement is rendered, and the statement prepared, at its first call only: the calls
// of result storage and the order road repeat the same few statements all day.
Connection::Statement &Connection::statement(const QString &source, int argCount, bool call)
{
    // The rendered text depends on the source, the number of arguments and the kind of call, so
    // all three make up the key.
    const StatementKey key{source, argCount, call};
    auto it = m_statements.find(key);
    if (it != m_statements.end())
        return *it;
    Statement s;
    s.text = call ? SqlDialect::CallText(m_provider, source, argCount)
                  : SqlDialect::CommandText(m_provider, source, argCount);
    s.query = std::make_shared<QSqlQuery>(m_db);
    // Must come before prepare. Forward-only reading is enough because ReadAll passes over the
    // rows once.
    s.query->setForwardOnly(true);
    // A statement that fails to prepare is thrown out before the insert, so the next call tries it
    // afresh.
    if (!s.query->prepare(s.text))
        throw sqlError(s.query->lastError(), s.text);
    // Returns the cache's own entry and not the local copy, so the column names OpenRecordset
    // stores in it are there at the next call.
    return *m_statements.insert(key, s);
}

void Connection::run(QSqlQuery &query, const QString &text, const QVariantList &args)
{
    // Values are bound by position and overwrite those of the previous run.
    for (int i = 0; i < args.size(); ++i)
        query.bindValue(i, bindValue(args[i]));
    // A failed statement stays prepared: it is still valid on the server, and freeing it inside
    // an aborted transaction would fail too.
    if (!query.exec())
        throw sqlError(query.lastError(), text);
}

Recordset Connection::OpenRecordset(const QString &source, const QVariantList &args)
{
    requireOpen();
    Q_EMIT executing(source, args);
    Statement &s = statement(source, static_cast<int>(args.size()), false);
    QSqlQuery &q = *s.query;
    run(q, s.text, args);
    Recordset rs = ReadAll(q, s.columns ? &*s.columns : nullptr);
    // Column names are remembered for PostgreSQL only, from the first run that returns a result
    // set; with the other provider each run reads them again.
    if (m_provider == Provider::PostgreSQL && !s.columns && q.isSelect())
        s.columns = rs.columns();
    // Releases the result but keeps the statement prepared for its next use.
    q.finish();
    return rs;
}

void Connection::Execute(const QString &source, const QVariantList &args)
{
    requireOpen();
    Q_EMIT executing(source, args);
    const Statement &s = statement(source, static_cast<int>(args.size()), false);
    run(*s.query, s.text, args);
    s.query->finish();
}

void Connection::ExecuteCommand(const QString &procedure, QList<Parameter> &params)
{
    requireOpen();
    QVariantList inputs;
    for (const Parameter &p : params) {
        // Outputs are left out of this list, which serves the signal and the PostgreSQL call.
        if (p.output)
            continue;
        // Refused before anything is sent: 11 characters for a size of 10 throw here. A size of 0
        // means no limit is checked.
        if (p.size > 0 && p.value.toString().size() > p.size)
            throw Error(err::DataOverflow, QStringLiteral("String or binary data would be truncated: %1").arg(p.name),
                        procedure);
        inputs << p.value;
    }
    Q_EMIT executing(procedure, inputs);

    if (m_provider == Provider::PostgreSQL) {
        // The reference database returns output parameters as the columns of one row.
        const Statement &s = statement(procedure, static_cast<int>(inputs.size()), true);
        QSqlQuery &q = *s.query;
        run(q, s.text, inputs);
        const bool hasRow = q.isSelect() && q.next();
        const QSqlRecord rec = q.record();
        for (Parameter &p : params) {
            if (!p.output)
                continue;
            QString column = p.name;
            if (column.startsWith(QLatin1Char('@')))
                column.remove(0, 1);
            // The name is matched without "@" and without regard to case, so "@intOkey" finds a
            // column "intokey". With no row or no such column the output becomes an invalid value,
            // which Check_Password reads as false.
            const int c = rec.indexOf(column);
            p.value = hasRow && c >= 0 ? q.value(c) : QVariant();
        }
        q.finish();
        return;
    }

    // Here outputs take placeholders too: Check_Password counts 3 parameters on this path, but 2
    // on the PostgreSQL one.
    QSqlQuery &q = *statement(procedure, static_cast<int>(params.size()), true).query;
    for (int i = 0; i < params.size(); ++i) {
        // An output without a value is bound as a null integer, so that the driver has a type for
        // it.
        if (params[i].output)
            q.bindValue(i, params[i].value.isValid() ? params[i].value : QVariant(QMetaType::fromType<int>()), QSql::Out);
        else
            q.bindValue(i, bindValue(params[i].value), QSql::In);
    }
    if (!q.exec())
        throw sqlError(q.lastError(), procedure);
    // Outputs are copied back before finish ends the result; the inputs keep the caller's values.
    for (int i = 0; i < params.size(); ++i)
        if (params[i].output)
            params[i].value = q.boundValue(i);
    q.finish();
}

} // namespace platform

#pragma once

#include "Recordset.h"
#include "SqlDialect.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class QSqlQuery;

namespace platform {

// What a connection is opened with. The values go to the driver one by one (never joined into a
// connection string by hand), so a ";", quote or brace in them cannot change what is opened.
struct ServerSettings {
    QString provider;     // "PostgreSQL" (the default) or "SQLServer"
    QString server;       // host name or address
    QString port;         // "" for the driver's default
    QString database;     // the connection's own database (PostgreSQL: the schema searched first)
    QString user;
    QString password;
    QString catalog;      // PostgreSQL: the database that holds the schemas ("quorvel" when empty)
    QString odbcDriver;   // SQL Server: the ODBC driver ("FreeTDS" when empty)
    int connectTimeout = 15;  // seconds
};

// One argument of a procedure command with output parameters.
struct Parameter {
    QString name;          // "@UserID"
    QVariant value;        // in: the value; out: filled by ExecuteCommand
    bool output = false;
    int size = 0;          // texts longer than this are refused, not cut
};

// A database connection: open and close, command timeout, one level of transactions, reads into
// a Recordset, writes, and procedure commands with output parameters. Every argument is bound as a
// parameter in order. Errors are thrown as Error with the driver's number and text.
class Connection : public QObject {
    Q_OBJECT
    Q_PROPERTY(int CommandTimeout READ CommandTimeout WRITE setCommandTimeout)
    Q_PROPERTY(int CursorLocation READ CursorLocation WRITE setCursorLocation)
    Q_PROPERTY(int State READ State)

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Closes the connection first when it is open.
    void Open(const ServerSettings &settings);
    void Close();
    int State() const;  // 0 closed, 1 open
    bool IsOpen() const { return State() == 1; }
    Provider provider() const { return m_provider; }
    const ServerSettings &settings() const { return m_settings; }

    int CommandTimeout() const { return m_commandTimeout; }  // seconds, 0 = none
    void setCommandTimeout(int seconds);
    int CursorLocation() const { return m_cursorLocation; }  // kept for the callers; every read is client-side
    void setCursorLocation(int location) { m_cursorLocation = location; }

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    // A procedure call or a SELECT with "?" placeholders; all rows are read at once.
    Recordset OpenRecordset(const QString &source, const QVariantList &args = {});
    // The same, without a result.
    void Execute(const QString &source, const QVariantList &args = {});
    // A procedure with output parameters (filled in place).
    void ExecuteCommand(const QString &procedure, QList<Parameter> &params);

Q_SIGNALS:
    // Before every command: what is called and with which arguments (the call journal of tests).
    void executing(const QString &source, const QVariantList &args);

private:
    // A statement as the server runs it: its text rendered for the provider and prepared once, both
    // kept for the life of the open connection.
    struct Statement {
        QString text;
        std::shared_ptr<QSqlQuery> query;
        // The columns of its rows, read from its first result. PostgreSQL fixes the row shape of a
        // prepared statement (a changed shape fails the statement), so later results reuse them;
        // a SQL Server procedure may answer with other columns from call to call.
        std::optional<QStringList> columns;
    };
    // What a call names: a procedure or query with its number of arguments, rendered as a command
    // (CommandText) or as a procedure call (CallText).
    struct StatementKey {
        QString source;
        int argCount = 0;
        bool call = false;
        bool operator==(const StatementKey &other) const = default;
        friend size_t qHash(const StatementKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.source, key.argCount, key.call);
        }
    };
    Statement &statement(const QString &source, int argCount, bool call);
    void run(QSqlQuery &query, const QString &text, const QVariantList &args);
    void applySessionSettings();
    // Once per call: the handle is kept, so no look-up in the driver's registry of connections.
    void requireOpen() const;

    QString m_name;
    QSqlDatabase m_db;  // the open connection's handle; invalid while closed
    Provider m_provider = Provider::PostgreSQL;
    ServerSettings m_settings;
    int m_commandTimeout = 30;
    int m_cursorLocation = 2;
    bool m_inTransaction = false;
    QHash<StatementKey, Statement> m_statements;
};

// The ODBC connection text of a SQL Server connection. Every value is braced, so ";", "=" and quotes
// in it cannot add or change attributes; a value that the driver could not read safely (a "}" with
// FreeTDS) is refused with an Error.
QString OdbcConnectionString(const ServerSettings &settings);

// Every row of an executed query; with columns, the names of its columns as known already.
Recordset ReadAll(QSqlQuery &query, const QStringList *columns = nullptr);

// Text for a NULL-free argument: a null QString is sent as "", not as NULL; QVariant() is NULL.
QVariant bindValue(const QVariant &arg);

} // namespace platform

#pragma once

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QString>
#include <QVariantList>

// A database of one test, created from the reference template in the run's private PostgreSQL
// cluster (the "pg" fixture) and dropped again at the end. exec() and query() work on it as the
// superuser through a connection of their own, for setting up rows and checking what was stored.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return !m_name.isEmpty(); }
    QString name() const { return m_name; }
    QString port() const { return m_port; }

    // Settings with which the engine's connection reaches this database.
    platform::ServerSettings settings(const QString &database = QStringLiteral("LABORATORY")) const;

    void exec(const QString &sql, const QVariantList &args = {});
    platform::Recordset query(const QString &sql, const QVariantList &args = {});
    // The first column of the first row as text ("" when there is no row).
    QString scalar(const QString &sql, const QVariantList &args = {});

    // Fix the server clock (getdate()); an invalid value lets it run again.
    void setServerTime(const QDateTime &at);

    // The cluster's port, or "" when the fixture is not running.
    static QString clusterPort();

private:
    QString m_name;
    QString m_port;
    QString m_admin;  // name of the superuser's own Qt connection
};

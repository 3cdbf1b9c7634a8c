#pragma once

#include "platform/Connection.h"

#include <QObject>

// An operator object for tests that do not go through the log-in library: it hands out a
// connection the test opened on its own database, as the library's SQLConnection does.
class TestOperator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *SQLConnection READ sqlConnection)
    Q_PROPERTY(QString EmployeeCode MEMBER employeeCode)
    Q_PROPERTY(QString ServerName MEMBER serverName)
public:
    explicit TestOperator(platform::Connection *connection, QObject *parent = nullptr)
        : QObject(parent), m_connection(connection)
    {
    }
    QObject *sqlConnection() const { return m_connection; }

    QString employeeCode = QStringLiteral("1001");
    QString serverName = QStringLiteral("127.0.0.1");

private:
    platform::Connection *m_connection;
};

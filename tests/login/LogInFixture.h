#pragma once

#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QObject>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>



namespace platform {
class Connection;
}

// What the log-in library's tests share: registration through quorvel-regsvr, creation by ProgID,
// the stored server settings and operators of a test database, and driving the modal windows.
namespace login {

inline const QString kProgId = QStringLiteral("Quorvel_User.clsCurrentUser");

QString libraryPath();  // the built Quorvel_User library

struct ProcessResult {
    int exitCode = -1;
    QString output;
};
// quorvel-regsvr with these arguments, on the test environment's settings store.
ProcessResult regsvr(const TestEnvironment &env, const QStringList &args);

// Registers the library through quorvel-regsvr and creates an operator object by its ProgID.
std::unique_ptr<QObject> createOperator(const TestEnvironment &env);

// The operator object's shared connection.
platform::Connection *sharedConnection(QObject *user);

// The server settings under which the log-in window reaches the test database: the four boxes'
// keys (the SQL password stored protected unless inClear) and the connection layer's own.
void storeServer(const TestDatabase &db, const QString &sqlPassword = {}, bool inClear = false);
// The remembered employee number and password, as the window stores them.
void remember(const QString &employee, const QString &password);

// The demo operator (1001, "demo123", department 3), and one more whose password is stored as
// typed ("2002", "secret") and who has no second rights column.
void addOperators(TestDatabase &db);
int logInRecords(TestDatabase &db, const QString &employee);

// Runs step on the window named name once it is shown: in a modal loop that the test has entered
// through ShowMain or a key that opens a window.
void whenShown(const QString &name, std::function<void(QWidget *)> step);
// ShowMain through late binding; fails the test when the window is still open after a while.
void showMain(QObject *user);

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// The procedures and queries run on a connection while the guard lives.
class CallJournal {
public:
    explicit CallJournal(platform::Connection *connection);
    ~CallJournal();
    QStringList sources;
    QList<QVariantList> arguments;

private:
    QMetaObject::Connection m_link;
};

} // namespace login

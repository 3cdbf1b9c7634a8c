/*
 * Prepares and drives the log-in tests: it registers the library in a child process, fills the
 * settings and tables that a log-in reads, and acts on windows while a modal call blocks the test.
 * The child process gets the test environment's settings folder, so the registration it writes is
 * the one CreateObject then looks up. A test stores its data, creates the operator object, hands
 * its steps to whenShown and calls showMain last, because the steps run inside the event loop that
 * showMain enters.
 */
#include "LogInFixture.h"

#include "platform/Connection.h"
#include "platform/DataProtection.h"
#include "platform/ObjectFactory.h"
#include "platform/Settings.h"
#include "platform/StoredServer.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace login {

QString libraryPath() { return qEnvironmentVariable("QUORVEL_USER_LIBRARY"); }

ProcessResult regsvr(const TestEnvironment &env, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QUORVEL_CONFIG_DIR"), env.settingsFolder());
    p.setProcessEnvironment(e);
    // Error output joins standard output here, so one read yields both and a failure message can
    // be searched or printed whole.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/quorvel-regsvr"), args);
    // A tool that does not start, or runs longer than 20 seconds, gives the default result: exit
    // code -1 and no output.
    if (!p.waitForFinished(20000))
        return {};
    // After a crash exitCode() means nothing, so -1 stands in for it and a caller's test for 0
    // fails.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

std::unique_ptr<QObject> createOperator(const TestEnvironment &env)
{
    const ProcessResult r = regsvr(env, {libraryPath()});
    if (r.exitCode != 0)
        qFatal("quorvel-regsvr failed: %s", qPrintable(r.output));
    // The registration above has to come first: the ProgID is looked up in what it wrote. The
    // caller owns the object.
    return std::unique_ptr<QObject>(platform::CreateObject(kProgId));
}

platform::Connection *sharedConnection(QObject *user)
{
    // Null when the property holds something other than a Connection. The operator object keeps
    // its hold on it, so callers must not delete it.
    return qobject_cast<platform::Connection *>(platform::GetProperty(user, "SQLConnection").value<QObject *>());
}

void storeServer(const TestDatabase &db, const QString &sqlPassword, bool inClear)
{
    const platform::ServerSettings s = db.settings(QStringLiteral("PASSWORD"));
    auto save = [](const char *key, const QString &value) {
        platform::SaveSetting(platform::kServerSettingsApp, platform::kServerSettingsSection, QString::fromLatin1(key), value);
    };
    save("Server", s.server);
    save("Database", s.database);
    save("User", s.user);
    save("Password", inClear ? sqlPassword : platform::protect(sqlPassword));
    save("Provider", s.provider);
    save("Port", s.port);
    save("Catalog", s.catalog);
}

void remember(const QString &employee, const QString &password)
{
    platform::SaveSetting(QStringLiteral("Quorvel Log-In"), QStringLiteral("Flavor"), QStringLiteral("Mocha"), employee);
    platform::SaveSetting(QStringLiteral("Quorvel Log-In"), QStringLiteral("Flavor"), QStringLiteral("Cappuccino"),
                          platform::protect(password));
}

void addOperators(TestDatabase &db)
{
    QFile demo(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + QStringLiteral("/db/postgres/demo-password.sql"));
    if (!demo.open(QIODevice::ReadOnly))
        qFatal("no demo-password.sql");
    db.exec(QString::fromUtf8(demo.readAll()));
    db.exec(QStringLiteral(
        "INSERT INTO password.tbPasswordMain (EmployeeID, LastName, FirstName, MiddleName, Initial, Position, Password) "
        "VALUES ('2002', 'Cruz', NULL, NULL, 'C', 'Clerk', 'secret');"
        "INSERT INTO password.tbPasswordDepartment (EmployeeID, DepartmentCode, ODept, Right_Code1, Right_Code2) "
        "VALUES ('2002', '3', 'RECEPTION', 'xy', NULL);"));
}

int logInRecords(TestDatabase &db, const QString &employee)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM password.tbPasswordLogIn WHERE EmployeeID = ? AND DepartmentCode = '3'"),
                     {employee}).toInt();
}

void whenShown(const QString &name, std::function<void(QWidget *)> step)
{
    auto *poll = new QTimer;
    // The timer is its own context object, so deleting it drops the connection and the stored step
    // with it.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, step = std::move(step)] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) {
                // Stopped before the step runs: a step may open another modal window, whose loop
                // would otherwise fire this timer again and start the same step twice.
                poll->stop();
                poll->deleteLater();
                step(w);
                return;
            }
        }
    });
    poll->start(5);
}

void showMain(QObject *user)
{
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Fires inside the modal loop and rejects each visible dialog, nested ones too, so that the
    // blocked ShowMain call can return.
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->done(QDialog::Rejected);
    });
    deadline.start(15000);
    platform::CallMethod(user, "ShowMain");
    if (timedOut)
        QTest::qFail("the log-in window did not close", __FILE__, __LINE__);
}

CallJournal::CallJournal(platform::Connection *connection)
{
    m_link = QObject::connect(connection, &platform::Connection::executing,
                              [this](const QString &source, const QVariantList &args) {
                                  sources << source;
                                  arguments << args;
                              });
}

// The slot writes through this, so the link must go before the lists do.
CallJournal::~CallJournal() { QObject::disconnect(m_link); }

} // namespace login

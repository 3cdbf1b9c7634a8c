/*
 * Tests the operator object by late binding, without its window: registration, the members it
 * offers, the rights check and the log-in check. Most log-in tests build an OpenOperator, which
 * opens the shared connection directly on a test database, then call its logIn and read the
 * session back through properties. A CallJournal on the same connection shows which procedures ran
 * and with what arguments. The connection is shared between operator objects, so it is closed
 * again at the end of each such test.
 */
#include "LogInFixture.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/ObjectFactory.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTest>

using namespace login;
using platform::CallMethod;
using platform::GetProperty;
using platform::SetProperty;

namespace {
// Compared as a whole, line breaks included, so it has to match the library's text to the
// character.
const QString kIncorrect = QStringLiteral(
    "The Employee Number or Password is incorrect.\r\n"
    "Please retype the Employee Number or Password.\r\n"
    "Password must be typed using the correct case. Press F12 to change password.");

// The operator object with a connection opened on the test database, as after a log-in.
struct OpenOperator {
    // Members are destroyed in reverse order: the operator object goes first, then the database,
    // and the settings it was registered in last.
    TestEnvironment env;
    TestDatabase db;
    std::unique_ptr<QObject> user;
    platform::Connection *cn = nullptr;
    OpenOperator()
    {
        addOperators(db);
        user = createOperator(env);
        cn = sharedConnection(user.get());
        cn->Open(db.settings(QStringLiteral("PASSWORD")));
    }
    // Runs before any member is destroyed, so the connection is closed while the operator object
    // and the database still exist.
    ~OpenOperator() { cn->Close(); }
    // Sets the three inputs and returns the text of Can_LogIn: "SUCCESS", or the message for the
    // operator. A refusal is a return value here, not an error.
    QString logIn(const QString &employee, const QString &password, const QString &department = QStringLiteral("3"))
    {
        SetProperty(user.get(), "EmployeeCode", employee);
        SetProperty(user.get(), "Password", password);
        SetProperty(user.get(), "PasswordDeptCode", department);
        return CallMethod(user.get(), "Can_LogIn").toString();
    }
    QString get(const char *name) { return GetProperty(user.get(), name).toString(); }
};
} // namespace

class TestCurrentUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First, while nothing has opened the shared connection yet.
    void connectionExistsBeforeLogInButIsNotOpen()
    {
        TestEnvironment env;
        auto user = createOperator(env);
        platform::Connection *cn = sharedConnection(user.get());
        QVERIFY(cn);
        QCOMPARE(cn->State(), 0);
        auto other = createOperator(env);
        // Both objects are alive at this point, so equal pointers mean one connection in common
        // and not an address used again.
        QCOMPARE(sharedConnection(other.get()), cn);
    }

    void registrationThroughRegsvr()
    {
        TestEnvironment env;
        const ProcessResult reg = regsvr(env, {libraryPath()});
        QCOMPARE(reg.exitCode, 0);
        QVERIFY2(reg.output.contains(QStringLiteral("succeeded")), qPrintable(reg.output));
        // The registration holds the canonical path, so the expected path is resolved the same
        // way; a symbolic link in the build folder would otherwise make them differ.
        QCOMPARE(platform::RegisteredLibrary(kProgId), QFileInfo(libraryPath()).canonicalFilePath());
        delete platform::CreateObject(kProgId);

        const ProcessResult unreg = regsvr(env, {QStringLiteral("-u"), libraryPath()});
        QCOMPARE(unreg.exitCode, 0);
        try {
            // Should creation succeed after all, the object is deleted and QFAIL reports it.
            // Normally CreateObject throws and neither happens.
            delete platform::CreateObject(kProgId);
            QFAIL("created without registration");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), platform::err::CantCreateObject);
            QVERIFY(e.description().contains(QStringLiteral("not registered")));
        }

        // Without arguments the tool must fail as well, not end quietly with 0.
        QVERIFY(regsvr(env, {}).exitCode != 0);
        const ProcessResult missing = regsvr(env, {env.folder() + QStringLiteral("/nothing.so")});
        QVERIFY(missing.exitCode != 0);
        QVERIFY2(missing.output.contains(QStringLiteral("does not load")), qPrintable(missing.output));
        // Neither of the failed calls may leave an entry behind: the ProgID stays without a
        // library after the removal above.
        QCOMPARE(platform::RegisteredLibrary(kProgId), QString());
    }

    void offersEveryMemberByName()
    {
        TestEnvironment env;
        auto user = createOperator(env);
        const QMetaObject *mo = user->metaObject();
        const QStringList readOnly{"ServerName", "Database", "UserID", "ServerPassword", "PelmorPassword",
                                   "Position", "EmployeeName", "Initial", "Station", "SQLConnection"};
        const QStringList readWrite{"Connected", "PasswordDeptCode", "EmployeeCode", "UserRights", "Password",
                                    "hwndParentForm"};
        for (const QString &name : readOnly + readWrite) {
            const int i = mo->indexOfProperty(qPrintable(name));
            QVERIFY2(i >= 0, qPrintable(name));
            // Checks both directions: a name from the first list must refuse writing, one from the
            // second must allow it.
            QCOMPARE(mo->property(i).isWritable(), readWrite.contains(name));
        }
        // indexOfMethod needs the normalised signature, so a changed parameter type fails here
        // even if the name stays.
        for (const char *method : {"Have_Rights(QString)", "ShowMain()", "Can_LogIn()"})
            QVERIFY2(mo->indexOfMethod(method) >= 0, method);

        SetProperty(user.get(), "hwndParentForm", 4711);
        QCOMPARE(GetProperty(user.get(), "hwndParentForm").toInt(), 4711);
    }

    // Access is granted as soon as one wanted character occurs in the rights, case included. For
    // "zyx" against "abcx", z and y are not found but x is, so the answer is true. An empty string
    // on either side grants nothing.
    void haveRights_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("granted");
        QTest::newRow("one shared character") << "ab" << "xb" << true;
        QTest::newRow("case differs") << "ab" << "XB" << false;
        QTest::newRow("no rights") << "ab" << "" << false;
        QTest::newRow("nothing asked") << "" << "xb" << false;
        QTest::newRow("first of several") << "zyx" << "abcx" << true;
    }
    void haveRights()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, rights);
        QFETCH(bool, granted);
        TestEnvironment env;
        auto user = createOperator(env);
        SetProperty(user.get(), "UserRights", rights);
        QCOMPARE(CallMethod(user.get(), "Have_Rights", {wanted}).toBool(), granted);
    }

    // A row of the first (plain) call never makes the second; an enciphered one takes both.
    void logInCheckCallsInOrder_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("secondPassword");  // "" when there must be no second call
        QTest::newRow("stored as typed") << "2002" << "secret" << "";
        QTest::newRow("stored enciphered") << "1001" << "demo123" << "A741E7 5382C191E";
    }
    void logInCheckCallsInOrder()
    {
        QFETCH(QString, employee);
        QFETCH(QString, password);
        QFETCH(QString, secondPassword);
        OpenOperator op;
        CallJournal journal(op.cn);
        QCOMPARE(op.logIn(employee, password), QStringLiteral("SUCCESS"));
        QStringList expected{QStringLiteral("sp_Pass_CheckLogIn")};
        // The plain call uses the short procedure name and the enciphered one the name with the
        // database in front, so the journal tells them apart. For 2002 the list must end after the
        // first.
        if (!secondPassword.isEmpty())
            expected << QStringLiteral("Password..sp_Pass_CheckLogIn");
        QCOMPARE(journal.sources, expected);
        QCOMPARE(journal.arguments.front(), (QVariantList{employee, password, QStringLiteral("3")}));
        // Same employee and department as in the first call; only the password is replaced by its
        // enciphered form.
        if (!secondPassword.isEmpty())
            QCOMPARE(journal.arguments.back(), (QVariantList{employee, secondPassword, QStringLiteral("3")}));
        // Can_LogIn checks and fills the session but does not mark it connected, even on success.
        QCOMPARE(GetProperty(op.user.get(), "Connected").toBool(), false);
    }

    void logInRowFillsTheSession()
    {
        OpenOperator op;
        QCOMPARE(op.logIn(QStringLiteral("1001"), QStringLiteral("demo123")), QStringLiteral("SUCCESS"));
        QCOMPARE(op.get("EmployeeCode"), QStringLiteral("1001"));
        QCOMPARE(op.get("UserRights"), QStringLiteral("ABCDEFGHIJ"));
        QCOMPARE(op.get("PasswordDeptCode"), QStringLiteral("3"));
        QCOMPARE(op.get("Initial"), QStringLiteral("MRS"));
        QCOMPARE(op.get("Station"), QStringLiteral("LABORATORY"));
        QCOMPARE(op.get("Position"), QStringLiteral("Medical Technologist"));
        QCOMPARE(op.get("EmployeeName"), QStringLiteral("Santos, Maria Reyes"));

        // A Null second rights column adds nothing.
        QCOMPARE(op.logIn(QStringLiteral("2002"), QStringLiteral("secret")), QStringLiteral("SUCCESS"));
        // The second log-in replaces the rights of the first: "xy" alone, with nothing left of
        // 1001's ten letters.
        QCOMPARE(op.get("UserRights"), QStringLiteral("xy"));
    }

    void refusedLogInsLeaveTheSession_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("department");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("message");
        // The calls column tells where the refusal comes from. A wrong value costs both calls,
        // plain and enciphered, before the answer is known; a value over the length limit is
        // refused before the database is asked, hence 0. The number with 11 characters is one past
        // its limit of 10.
        QTest::newRow("wrong password") << "1001" << "Demo123" << "3" << 2 << kIncorrect;
        QTest::newRow("other department") << "1001" << "demo123" << "4" << 2 << kIncorrect;
        QTest::newRow("unknown employee") << "9999" << "demo123" << "3" << 2 << kIncorrect;
        QTest::newRow("employee number too long") << "12345678901" << "demo123" << "3" << 0
                                                  << "The Employee Number may not be longer than 10 characters.";
        QTest::newRow("password too long, cut it would match")
            << "1001" << "demo123XXXXXXXXX" << "3" << 0 << "The Password may not be longer than 15 characters.";
    }
    void refusedLogInsLeaveTheSession()
    {
        QFETCH(QString, employee);
        QFETCH(QString, password);
        QFETCH(QString, department);
        QFETCH(int, calls);
        QFETCH(QString, message);
        OpenOperator op;
        // A full session for 2002 comes first, so that a refused attempt has something to spoil.
        // Connected is set by hand, since the check itself leaves it alone.
        QCOMPARE(op.logIn(QStringLiteral("2002"), QStringLiteral("secret")), QStringLiteral("SUCCESS"));
        SetProperty(op.user.get(), "Connected", true);
        // Created after the successful log-in, so that its call is not counted.
        CallJournal journal(op.cn);
        QCOMPARE(op.logIn(employee, password, department), message);
        QCOMPARE(journal.sources.size(), calls);
        QCOMPARE(op.get("UserRights"), QStringLiteral("xy"));
        // 2002 has neither first nor middle name, which leaves the comma after the last name with
        // nothing behind it.
        QCOMPARE(op.get("EmployeeName"), QStringLiteral("Cruz,"));
        QCOMPARE(GetProperty(op.user.get(), "Connected").toBool(), true);
    }

    void databaseErrorsBecomeTheCheckMessage()
    {
        OpenOperator op;
        // The object is closed behind the operator object's back. The error must come back as the
        // result text, with procedure and number, and not be thrown through the late-bound call.
        // The fixture closes the connection once more at the end.
        op.cn->Close();
        QCOMPARE(op.logIn(QStringLiteral("1001"), QStringLiteral("demo123")),
                 QStringLiteral("Procedure [Can_Access] Error No. 3704 => (Operation is not allowed when the object is closed.)"));
    }
};

QTEST_MAIN(TestCurrentUser)
#include "tst_operator.moc"

/*
 * Runs the log-in window and the password change window as an operator would, with keys and
 * clicks, against a test database. Each test builds a LogInCase, registers steps with whenShown
 * and then calls showMain, which blocks until the window has closed. On opening, the window tries
 * a log-in by itself with the remembered values, so a step meets it after that first try. What
 * happened is read from the operator object, the settings store, the log-in records and the
 * prompts that the test environment collected.
 */
#include "LogInFixture.h"

#include "platform/Connection.h"
#include "platform/DataProtection.h"
#include "platform/ObjectFactory.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/StoredServer.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace login;
using namespace platform;

namespace {
// The demo password "demo123" as the database holds it. A refused password change must leave
// exactly this value.
const QString kDemoEnciphered = QStringLiteral("A741E7 5382C191E");
const QString kTitle = QStringLiteral("Quorvel Log-In");

// One log-in window session on a test database with the two test operators.
struct LogInCase {
    TestEnvironment env;
    TestDatabase db;
    std::unique_ptr<QObject> user;
    // The connection outlives this case's operator object, so it is closed here, before the
    // members and the test database go.
    ~LogInCase() { sharedConnection(user.get())->Close(); }
    // Operators and server settings are in place before the operator object exists, and the
    // department is set last because it is a property of that object. By default the SQL password
    // is empty and stored protected.
    explicit LogInCase(const QString &sqlPassword = {}, bool inClear = false)
    {
        addOperators(db);
        storeServer(db, sqlPassword, inClear);
        user = createOperator(env);
        SetProperty(user.get(), "PasswordDeptCode", QStringLiteral("3"));
    }
    bool connected() { return GetProperty(user.get(), "Connected").toBool(); }
    QString storedPassword(const QString &employee)
    {
        return db.scalar(QStringLiteral("SELECT Password FROM password.tbPasswordMain WHERE EmployeeID = ?"), {employee});
    }
    // Gives the value as stored, without removing the protection, so that a test can tell
    // protected text from clear text.
    QString rawSetting(const QString &app, const QString &section, const QString &key)
    {
        return GetSetting(app, section, key);
    }
    // Every settings file of the test, joined.
    QString allSettingsText()
    {
        // Reads the files themselves rather than single keys, so a password written under an
        // unexpected key is found as well.
        QString text;
        QDirIterator it(env.settingsFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }
};

void type(QWidget *window, const char *box, const QString &text)
{
    auto *edit = child<QLineEdit>(window, box);
    // Typing would otherwise append to what the window has filled in. The keys then arrive one by
    // one, so whatever the window does while text is typed happens here too.
    edit->clear();
    QTest::keyClicks(edit, text);
}

void press(QWidget *window, const char *widget, int key)
{
    // The key goes to the named widget whether or not it has the focus, so a test need not move
    // there first.
    QTest::keyClick(child<QWidget>(window, widget), static_cast<Qt::Key>(key));
}

void click(QWidget *window, const char *button) { QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton); }

bool prompted(const TestEnvironment &env, const QString &text, int style, const QString &title)
{
    // Text, style and title must all match exactly within one prompt; parts spread over several
    // prompts do not count. Other prompts may be present.
    for (const PromptRequest &p : env.prompts)
        if (p.prompt == text && p.buttons == style && p.title == title)
            return true;
    return false;
}
} // namespace

// Steps store what they see in local variables, and the checks follow after showMain. A failed
// QVERIFY or QCOMPARE returns from the function it stands in: inside a step it would leave just
// the step, with the window still open until the deadline closes it.
class TestLogInWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Start-up through late binding: remembered values log in without the operator. A SQL
    // password kept in the clear by an earlier installation is used and stored protected after.
    void rememberedLogInClosesByItself()
    {
        LogInCase c(QStringLiteral("Sq1Secret"), true);
        remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        // No step is registered, so nothing presses a key or a button. If the automatic log-in
        // failed, the window would stay and showMain would report it after its deadline.
        showMain(c.user.get());

        QVERIFY(c.connected());
        QVERIFY(c.env.prompts.isEmpty());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 1);
        QCOMPARE(GetProperty(c.user.get(), "EmployeeCode").toString(), QStringLiteral("1001"));
        QCOMPARE(GetProperty(c.user.get(), "ServerName").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(GetProperty(c.user.get(), "Database").toString(), QStringLiteral("PASSWORD"));
        QCOMPARE(GetProperty(c.user.get(), "UserID").toString(), QStringLiteral("postgres"));
        QCOMPARE(GetProperty(c.user.get(), "ServerPassword").toString(), QStringLiteral("Sq1Secret"));
        QCOMPARE(GetProperty(c.user.get(), "PelmorPassword").toString(), QStringLiteral("demo123"));
        Connection *cn = sharedConnection(c.user.get());
        // Closing the window leaves the shared connection open for the calling program, which sets
        // its own options and runs queries on it.
        QVERIFY(cn->IsOpen());
        SetProperty(cn, "CommandTimeout", 120);
        SetProperty(cn, "CursorLocation", 3);
        QCOMPARE(cn->OpenRecordset(QStringLiteral("SELECT 1 AS One")).Text(QStringLiteral("One")), QStringLiteral("1"));

        // Passwords are in the store only in protected form.
        const QString files = c.allSettingsText();
        // The SQL password began in the clear, so this also proves that the old value was
        // overwritten and not just copied to a protected place.
        QVERIFY(!files.contains(QStringLiteral("Sq1Secret")));
        QVERIFY(!files.contains(QStringLiteral("demo123")));
        QCOMPARE(unprotect(c.rawSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("Password"))),
                 QStringLiteral("Sq1Secret"));
        QCOMPARE(unprotect(c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Cappuccino"))),
                 QStringLiteral("demo123"));
        QCOMPARE(c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Mocha")), QStringLiteral("1001"));

        // A second operator object is a second view of the session, and starts a new log-in.
        std::unique_ptr<QObject> second(CreateObject(kProgId));
        // Creating the second object resets the connected flag for the first one too, because both
        // look at the same session. Employee number and flag are cleared, while server name,
        // employee name and the open connection remain.
        QVERIFY(!c.connected());
        QVERIFY(!GetProperty(second.get(), "Connected").toBool());
        QCOMPARE(GetProperty(second.get(), "EmployeeCode").toString(), QString());
        QCOMPARE(GetProperty(second.get(), "ServerName").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(GetProperty(second.get(), "EmployeeName").toString(), QStringLiteral("Santos, Maria Reyes"));
        QCOMPARE(sharedConnection(second.get()), cn);
        QVERIFY(cn->IsOpen());
    }

    // A successful Enter remembers the employee number and the password, the password protected:
    // one typed after the failed automatic try, and one an earlier installation kept in the clear.
    void enterRemembersTheLogIn_data()
    {
        QTest::addColumn<bool>("rememberedInClear");
        QTest::newRow("typed") << false;
        QTest::newRow("remembered in the clear") << true;
    }
    void enterRemembersTheLogIn()
    {
        QFETCH(bool, rememberedInClear);
        LogInCase c;
        if (rememberedInClear) {
            // Written directly, because remember() would protect the password and the case under
            // test would be lost.
            SaveSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Mocha"), QStringLiteral("1001"));
            SaveSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Cappuccino"), QStringLiteral("demo123"));
        }
        // Neither empty nor a possible employee number: if the step never ran, the comparison with
        // the empty string below would fail.
        QString mochaAfterFailure = QStringLiteral("unread");
        // With remembered values the automatic try succeeds and the window closes by itself, so a
        // step is needed only in the typed case.
        if (!rememberedInClear) {
            whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
                // Read before anything is typed: the failed automatic try must not have stored an
                // employee number.
                mochaAfterFailure = c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Mocha"));
                type(w, "txtIDNumber", QStringLiteral("1001"));
                type(w, "txtPassword", QStringLiteral("demo123"));
                press(w, "txtPassword", Qt::Key_Return);
            });
        }
        showMain(c.user.get());

        QVERIFY(c.connected());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 1);
        if (!rememberedInClear)
            QCOMPARE(mochaAfterFailure, QString());
        QCOMPARE(c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Mocha")), QStringLiteral("1001"));
        const QString stored = c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Cappuccino"));
        QCOMPARE(unprotect(stored), QStringLiteral("demo123"));
        QVERIFY(!c.allSettingsText().contains(QStringLiteral("demo123")));
    }

    // A protection key that cannot be read: the log-in still completes, the operator is told
    // why nothing was remembered, and no password is written in the clear instead.
    void unprotectableStoreIsReported()
    {
        // Both passwords are stored in the clear, because protecting them during the preparation
        // would already need the key that is about to be spoilt.
        LogInCase c(QStringLiteral("Sq1Secret"), true);
        SaveSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Mocha"), QStringLiteral("1001"));
        SaveSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Cappuccino"), QStringLiteral("demo123"));
        const QString keyFile = c.env.settingsFolder() + QStringLiteral("/protect.key");
        QFile::remove(keyFile);
        // A folder now stands where the key file belongs, so it can be neither read nor written as
        // a file. The file has to be removed first, since mkpath cannot create a folder over it.
        QVERIFY(QDir().mkpath(keyFile));
        showMain(c.user.get());

        QVERIFY(c.connected());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 1);
        QVERIFY(!c.env.prompts.isEmpty());
        // Each prompt must name the protection key as the reason and may not quote either
        // password.
        for (const PromptRequest &p : c.env.prompts) {
            QVERIFY2(p.prompt.contains(QStringLiteral("protection key")), qPrintable(p.prompt));
            QVERIFY(!p.prompt.contains(QStringLiteral("demo123")) && !p.prompt.contains(QStringLiteral("Sq1Secret")));
            QCOMPARE(p.buttons, int(vbCritical));
            QCOMPARE(p.title, kTitle);
        }
        // Both values stay as they were: the failure neither erases them nor replaces them with
        // something unusable.
        QCOMPARE(c.rawSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("Password")),
                 QStringLiteral("Sq1Secret"));
        QCOMPARE(c.rawSetting(kTitle, QStringLiteral("Flavor"), QStringLiteral("Cappuccino")), QStringLiteral("demo123"));
    }

    // Nothing remembered: the automatic Enter is the first of three tries; the third failure
    // closes the window and minimises the parent window.
    void threeFailuresCloseTheWindow()
    {
        LogInCase c;
        QWidget parentWindow;
        // The window's parent must be on screen before its handle is passed, so that minimising it
        // is a visible change.
        parentWindow.show();
        SetProperty(c.user.get(), "hwndParentForm", static_cast<int>(parentWindow.winId()));
        CallJournal journal(sharedConnection(c.user.get()));
        bool openAfterSecond = false;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            type(w, "txtIDNumber", QStringLiteral("1001"));
            type(w, "txtPassword", QStringLiteral("wrong1"));
            press(w, "txtPassword", Qt::Key_Return);
            // Taken between the two typed attempts: the automatic try and "wrong1" make two
            // failures, and the window must still be there. "wrong2" is the third and closes it,
            // so no step has to.
            openAfterSecond = w->isVisible();
            type(w, "txtPassword", QStringLiteral("wrong2"));
            press(w, "txtPassword", Qt::Key_Return);
        });
        showMain(c.user.get());

        QVERIFY(openAfterSecond);
        QVERIFY(!c.connected());
        // Wrong passwords raise no prompt, not even the last one.
        QVERIFY(c.env.prompts.isEmpty());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 0);
        QVERIFY(journal.sources.contains(QStringLiteral("Password..sp_Pass_CheckLogIn")));
        QVERIFY(parentWindow.isMinimized());
    }

    // Enter in a box moves to the other one while that is empty, and only then tries a log-in.
    void keysMoveBetweenTheBoxes()
    {
        LogInCase c;
        QStringList focus;
        qsizetype callsBeforeKeys = 0, callsAfterMoves = 0, callsAfterEnter = 0;
        CallJournal journal(sharedConnection(c.user.get()));
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            auto focused = [&] { focus << (w->focusWidget() ? w->focusWidget()->objectName() : QString()); };
            // The automatic try has already made its calls, so the count starts from here and not
            // from 0.
            callsBeforeKeys = journal.sources.size();
            type(w, "txtIDNumber", QStringLiteral("1001"));
            press(w, "txtIDNumber", Qt::Key_Return);
            focused();
            press(w, "txtPassword", Qt::Key_Up);
            focused();
            press(w, "txtIDNumber", Qt::Key_Down);
            focused();
            // Down in the password box leaves the boxes and goes on to the first button; Down in
            // the number box went to the password box.
            press(w, "txtPassword", Qt::Key_Down);
            focused();
            // With the number empty and the password filled, Enter in the password box must go
            // back to the number instead of trying a log-in.
            child<QLineEdit>(w, "txtIDNumber")->clear();
            type(w, "txtPassword", QStringLiteral("demo123"));
            press(w, "txtPassword", Qt::Key_Return);
            focused();
            // Equal to the first count as long as the moves made no database call. The Enter that
            // follows finds both boxes filled and must raise it.
            callsAfterMoves = journal.sources.size();
            type(w, "txtIDNumber", QStringLiteral("1001"));
            press(w, "txtIDNumber", Qt::Key_Return);
            callsAfterEnter = journal.sources.size();
        });
        showMain(c.user.get());

        QCOMPARE(focus, (QStringList{"txtPassword", "txtIDNumber", "txtPassword", "cmdMain0", "txtIDNumber"}));
        QCOMPARE(callsAfterMoves, callsBeforeKeys);
        QVERIFY(callsAfterEnter > callsAfterMoves);
        QVERIFY(c.connected());
    }

    // No SQL user stored: the box holds the account's name in lower case. Esc in a box closes.
    void unreachableServerOffersRetry()
    {
        LogInCase c;
        // Port 1 replaces the test database's port, so the connection attempt fails.
        SaveSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("Port"), QStringLiteral("1"));
        DeleteSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("User"));
        // The answers are queued before the window opens, because the prompts come up during its
        // automatic try. Retry leads to a second attempt and a second prompt, Cancel ends the
        // attempts: two prompts in all.
        c.env.answer(vbRetry);
        c.env.answer(vbCancel);
        int boxesWhileOpen = -1;
        QString userBox;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            // Counted while the window is visible, so both prompts belong to the opening and not
            // to the closing by Esc.
            boxesWhileOpen = static_cast<int>(c.env.prompts.size());
            userBox = child<QLineEdit>(w, "txtLogIn2")->text();
            press(w, "txtIDNumber", Qt::Key_Escape);
        });
        showMain(c.user.get());

        const passwd *account = ::getpwuid(::getuid());
        QVERIFY(account);
        QCOMPARE(userBox, QString::fromLocal8Bit(account->pw_name).toLower());
        QCOMPARE(boxesWhileOpen, 2);
        for (const PromptRequest &p : c.env.prompts) {
            // The fixed ending is 56 characters long, so a prompt of more than 60 must carry some
            // text in front of it, not the ending alone.
            QVERIFY2(p.prompt.endsWith(QStringLiteral(" Error Accessing Server, Connection was not established!")) &&
                         p.prompt.size() > 60,
                     qPrintable(p.prompt));
            QCOMPARE(p.buttons, vbCritical | vbRetryCancel);
            QCOMPARE(p.title, QStringLiteral("Password"));
        }
        QVERIFY(!c.connected());
    }

    // The access word after a blank reveals the Server button; a test with valid log-in values
    // logs in, stores the changed SQL password protected, and Exit then records the log-in.
    void serverPanelAndConnectionTest()
    {
        LogInCase c;
        bool hiddenForWordAlone = false, shownAfterBlank = false, panelShown = false, panelClosed = false;
        QString caption, database, passwordBox;
        bool compactCutsPanel = false, panelInRegion = false;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            // The window's shape is cut by a mask. The point (100, 150) lies outside it while the
            // window is compact and inside once the server panel is open.
            compactCutsPanel = !w->mask().contains(QPoint(100, 150));
            // Without the blank in front the button stays hidden. type() empties the box before
            // the second try, so nothing of the first word remains.
            type(w, "txtPassword", QStringLiteral("tobrik"));
            hiddenForWordAlone = !child<QPushButton>(w, "cmdMain2")->isVisible();
            type(w, "txtPassword", QStringLiteral(" toBrik"));
            shownAfterBlank = child<QPushButton>(w, "cmdMain2")->isVisible();
            click(w, "cmdMain2");
            panelShown = child<QWidget>(w, "fraServer")->isVisible();
            panelInRegion = w->mask().contains(QPoint(100, 150));
            caption = child<QPushButton>(w, "cmdMain2")->text();
            // Typed in lower case and read back from the box as "PASSWORD": the box turns the
            // database name into capitals.
            type(w, "txtLogIn1", QStringLiteral("password"));
            database = child<QLineEdit>(w, "txtLogIn1")->text();
            type(w, "txtLogIn3", QStringLiteral("n3wSql"));
            // The connection test also tries the log-in with these two boxes, so they are filled
            // before the click.
            type(w, "txtIDNumber", QStringLiteral("1001"));
            type(w, "txtPassword", QStringLiteral("demo123"));
            click(w, "cmdConnect");
            panelClosed = !child<QWidget>(w, "fraServer")->isVisible();
            passwordBox = child<QLineEdit>(w, "txtPassword")->text();
            // Has to come last: it closes the window and writes the log-in record, which is
            // counted after showMain.
            click(w, "cmdMain1");
        });
        showMain(c.user.get());

        QVERIFY(compactCutsPanel);
        QVERIFY(hiddenForWordAlone);
        QVERIFY(shownAfterBlank);
        QVERIFY(panelShown && panelInRegion);
        QCOMPARE(caption, QStringLiteral("<<&Server"));
        QCOMPARE(database, QStringLiteral("PASSWORD"));
        QVERIFY(prompted(c.env, QStringLiteral("Connection Succeeded!"), vbInformation, QStringLiteral("Password")));
        QVERIFY(panelClosed);
        QCOMPARE(passwordBox, QString());
        const QString stored = c.rawSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("Password"));
        // Two checks are needed: the stored text differs from the typed one, and removing the
        // protection gives the typed one back.
        QVERIFY(stored != QStringLiteral("n3wSql"));
        QCOMPARE(unprotect(stored), QStringLiteral("n3wSql"));
        QVERIFY(c.connected());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 1);
    }

    void failedLogInRecordKeepsTheWindowOpen()
    {
        LogInCase c;
        remember(QStringLiteral("1001"), QStringLiteral("demo123"));
        // Renaming the function makes the saving of the log-in record fail while the password
        // check still works. The remembered values therefore log in, but the window cannot finish.
        c.db.exec(QStringLiteral("ALTER FUNCTION password.sp_pass_savelogin(text, text) RENAME TO sp_pass_savelogin_off"));
        bool openAndConnected = false;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            // Both at once: the operator is logged in, yet the window stays open because the
            // record is missing.
            openAndConnected = w->isVisible() && c.connected();
            // The function gets its name back before Exit is clicked, so the second attempt to
            // save succeeds and exactly one record results.
            c.db.exec(QStringLiteral("ALTER FUNCTION password.sp_pass_savelogin_off(text, text) RENAME TO sp_pass_savelogin"));
            click(w, "cmdMain1");
        });
        showMain(c.user.get());

        QVERIFY(prompted(c.env, QStringLiteral("Unable to Save User LogIn!"), vbCritical, QStringLiteral("LogIn Save Error")));
        QVERIFY(openAndConnected);
        QVERIFY(c.connected());
        QCOMPARE(logInRecords(c.db, QStringLiteral("1001")), 1);
    }

    void passwordChangeNeedsConnectionAndKnownEmployee()
    {
        LogInCase c;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            type(w, "txtIDNumber", QStringLiteral("9999"));
            press(w, "txtPassword", Qt::Key_F12);
            // The port changes while the window is open. The next F12 must fail on it although
            // 1001 is a valid employee, so the stored settings are read again at that moment.
            SaveSetting(kServerSettingsApp, kServerSettingsSection, QStringLiteral("Port"), QStringLiteral("1"));
            type(w, "txtIDNumber", QStringLiteral("1001"));
            press(w, "txtPassword", Qt::Key_F12);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        showMain(c.user.get());

        // One prompt for each F12 and none for the automatic try or for Esc.
        QCOMPARE(c.env.prompts.size(), 2);
        QVERIFY(prompted(c.env, QStringLiteral("Invalid Employee ID."), vbExclamation, kTitle));
        QVERIFY(prompted(c.env, QStringLiteral("Invalid Connection Settings!"), vbCritical, kTitle));
    }

    // F12 opens the change window for the employee; once it closes the log-in window runs Enter
    // with its boxes as they are (here the old password, now wrong), and the new one logs in.
    void changedPasswordLogsIn()
    {
        LogInCase c;
        QString userId, userName, storedAfterChange;
        bool openAfterReturn = false;
        qsizetype callsAtSave = 0;
        QStringList callsAfterReturn;
        CallJournal journal(sharedConnection(c.user.get()));
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            type(w, "txtIDNumber", QStringLiteral("1001"));
            type(w, "txtPassword", QStringLiteral("demo123"));
            // Registered before F12 is pressed, because that key press does not return until the
            // change window has closed. The inner step runs in the change window's own loop.
            whenShown(QStringLiteral("frmChangePassword"), [&](QWidget *cp) {
                userId = child<QLabel>(cp, "lblUserID")->text();
                userName = child<QLabel>(cp, "lblUserName")->text();
                type(cp, "txtOldPassword", QStringLiteral("demo123"));
                type(cp, "txtNewPassword", QStringLiteral("fresh1"));
                type(cp, "txtConfirmPassword", QStringLiteral("fresh1"));
                press(cp, "txtConfirmPassword", Qt::Key_Return);
                // Marks the journal's length after the new password is saved. Whatever follows
                // this position was called by the log-in window once it had control again.
                callsAtSave = journal.sources.size();
            });
            press(w, "txtPassword", Qt::Key_F12);
            callsAfterReturn = journal.sources.mid(callsAtSave);
            storedAfterChange = c.storedPassword(QStringLiteral("1001"));
            openAfterReturn = w->isVisible();
            // The automatic try and the Enter after the change have both failed by now, so this is
            // the last of the three tries and has to succeed.
            type(w, "txtPassword", QStringLiteral("fresh1"));
            press(w, "txtPassword", Qt::Key_Return);
        });
        showMain(c.user.get());

        QCOMPARE(userId, QStringLiteral("1001"));
        // The change window sets the blank before the comma, unlike the EmployeeName property,
        // which gives "Santos, Maria Reyes".
        QCOMPARE(userName, QStringLiteral("Santos ,Maria Reyes"));
        QCOMPARE(storedAfterChange, QStringLiteral("A743F4 A31DC49"));
        QVERIFY(openAfterReturn);
        QVERIFY(callsAfterReturn.contains(QStringLiteral("Password..sp_Pass_CheckLogIn")));
        QVERIFY(c.connected());
        QVERIFY(c.env.prompts.isEmpty());
    }

    // Rows follow the order of the checks. "wrong old before mismatch" breaks two rules at once, a
    // wrong old password and "a" against "b", and expects the message about the old one, which
    // proves that this check comes first. Fields made up of blanks count as empty, while blanks
    // inside a password are kept.
    void changePasswordChecksInOrder_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmPassword");
        QTest::addColumn<QString>("message");  // "" when the change is saved and the window closes
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("byEnter");  // Enter in the confirmation box instead of Save
        // One character over the limit of 15.
        const QString sixteen(16, QLatin1Char('a'));
        QTest::newRow("blank old") << "   " << "x" << "x" << "Old Password required." << int(vbInformation) << kDemoEnciphered
                                   << false;
        QTest::newRow("blank new") << "demo123" << "  " << "x" << "New Password required." << int(vbInformation)
                                   << kDemoEnciphered << false;
        QTest::newRow("blank confirmation") << "demo123" << "x" << " " << "Confirm Password required." << int(vbInformation)
                                            << kDemoEnciphered << false;
        QTest::newRow("wrong old before mismatch") << "Demo123" << "a" << "b" << "Old Password is invalid." << int(vbCritical)
                                                   << kDemoEnciphered << true;
        QTest::newRow("differ in case") << "demo123" << "abc" << "ABC" << "Confirm Password should be the same with New Password."
                                        << int(vbInformation) << kDemoEnciphered << false;
        QTest::newRow("new too long") << "demo123" << sixteen << sixteen
                                      << "The Password may not be longer than 15 characters." << int(vbExclamation)
                                      << kDemoEnciphered << false;
        QTest::newRow("old too long") << sixteen << "abc" << "abc" << "The Password may not be longer than 15 characters."
                                      << int(vbCritical) << kDemoEnciphered << false;
        QTest::newRow("blanks inside are kept") << "demo123" << "my pass 1" << "my pass 1" << "" << 0
                                                << "A75890E01D3BE9 F60C7" << true;
    }
    void changePasswordChecksInOrder()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmPassword);
        QFETCH(QString, message);
        QFETCH(int, style);
        QFETCH(QString, stored);
        QFETCH(bool, byEnter);
        LogInCase c;
        bool stillOpen = false;
        QString oldKept;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            type(w, "txtIDNumber", QStringLiteral("1001"));
            // A wrong password on purpose: the log-in window runs Enter after the change window
            // closes, and a successful log-in would close it before Esc is pressed.
            type(w, "txtPassword", QStringLiteral("x"));
            whenShown(QStringLiteral("frmChangePassword"), [&](QWidget *cp) {
                type(cp, "txtOldPassword", oldPassword);
                type(cp, "txtNewPassword", newPassword);
                type(cp, "txtConfirmPassword", confirmPassword);
                if (byEnter)
                    press(cp, "txtConfirmPassword", Qt::Key_Return);
                else
                    click(cp, "cmdSave");
                // Read straight after the save attempt. A window that is still visible has refused
                // the change and must be closed by its button, or the F12 key press would not
                // return.
                stillOpen = cp->isVisible();
                oldKept = child<QLineEdit>(cp, "txtOldPassword")->text();
                if (stillOpen)
                    click(cp, "cmdClose");
            });
            press(w, "txtPassword", Qt::Key_F12);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        showMain(c.user.get());

        if (message.isEmpty()) {
            QVERIFY(!stillOpen);
            QVERIFY(c.env.prompts.isEmpty());
        } else {
            QVERIFY(stillOpen);
            // A refusal leaves the typed old password in its box, so the operator can correct a
            // single field.
            QCOMPARE(oldKept, oldPassword);
            // Exactly one prompt: the first rule broken ends the checks, even when a later one is
            // broken too.
            QCOMPARE(c.env.prompts.size(), 1);
            QCOMPARE(c.env.prompts.front().prompt, message);
            QCOMPARE(c.env.prompts.front().buttons, style);
            QCOMPARE(c.env.prompts.front().title, kTitle);
        }
        // Compared for refused and accepted changes alike, so a message shown after the password
        // had already been written would be noticed.
        QCOMPARE(c.storedPassword(QStringLiteral("1001")), stored);
    }

    // No password reaches the screen in the clear: every box that holds one is masked.
    void passwordBoxesAreMasked()
    {
        LogInCase c;
        QList<QLineEdit::EchoMode> modes;
        whenShown(QStringLiteral("frmMain"), [&](QWidget *w) {
            for (const char *name : {"txtPassword", "txtLogIn3"})
                modes << child<QLineEdit>(w, name)->echoMode();
            whenShown(QStringLiteral("frmChangePassword"), [&](QWidget *cp) {
                for (const char *name : {"txtOldPassword", "txtNewPassword", "txtConfirmPassword"})
                    modes << child<QLineEdit>(cp, name)->echoMode();
                click(cp, "cmdClose");
            });
            // The change window opens just for a known employee, so a valid number has to be typed
            // before F12.
            type(w, "txtIDNumber", QStringLiteral("1001"));
            press(w, "txtPassword", Qt::Key_F12);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        showMain(c.user.get());
        // Two boxes in the log-in window and three in the change window. Comparing with a list of
        // five also fails when one of the steps did not run.
        QCOMPARE(modes, QList<QLineEdit::EchoMode>(5, QLineEdit::Password));
    }
};

QTEST_MAIN(TestLogInWindow)
#include "tst_window.moc"

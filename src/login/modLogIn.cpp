/*
 * Checks and records log-ins and reads or changes passwords by calls on the shared connection.
 * Can_Access and Save_LogIn take their input from the session and turn database errors into
 * message texts. The other database functions take arguments and let the error rise. A passed
 * Can_Access overwrites the session with the row it found, and a later Save_LogIn sends those
 * values.
 */
#include "modLogIn.h"

#include "Encryption.h"
#include "modCurrentUser.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/VbText.h"

#include <pwd.h>
#include <unistd.h>

namespace {
const QString kIncorrect = QStringLiteral(
    "The Employee Number or Password is incorrect.\r\n"
    "Please retype the Employee Number or Password.\r\n"
    "Password must be typed using the correct case. Press F12 to change password.");

// The three texts go in with one arg call, so a "%1" inside the database's description is not
// taken for a placeholder.
QString procedureError(const char *procedure, const platform::Error &e)
{
    return QStringLiteral("Procedure [%1] Error No. %2 => (%3)")
        .arg(QString::fromLatin1(procedure), QString::number(e.number()), e.description());
}

// The refusal of a value the password procedures would cut, or "" when it fits.
QString lengthRefusal(const QString &userId, const QString &password)
{
    // The user id is measured first, so when both are too long its message is the one returned.
    // Exactly 10 and 15 characters still fit.
    if (userId.size() > kMaxUserIdLength)
        return kUserIdTooLong;
    if (password.size() > kMaxPasswordLength)
        return kPasswordTooLong;
    return {};
}

// With 15 typed characters this is 2 + 2 * 15 = 32; it follows the typed limit when that changes.
constexpr int kMaxEncipheredLength = 2 + 2 * kMaxPasswordLength;

// Turns a refusal text into an error for the functions that raise; Can_Access returns the same
// text instead.
void refuse(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw platform::Error(platform::err::DataOverflow, refusal);
}
} // namespace

QString Can_Access()
{
    CurrentUserSession &s = Session();
    const QString refusal = lengthRefusal(s.employeeCode, s.password);
    if (!refusal.isEmpty())
        return refusal;
    try {
        platform::Connection &cn = SharedConnection();
        // Enciphering stands inside the try, so a platform::Error from it would also come back as
        // a message.
        const QString enciphered = Crypt_Text(QStringLiteral("E"), CipherKey(), s.password);
        // Older installations kept passwords as typed, so the connection's own database is asked
        // first with the plain text, the Password database then with the enciphered form.
        platform::Recordset rs =
            cn.OpenRecordset(QStringLiteral("sp_Pass_CheckLogIn"), {s.employeeCode, s.password, s.departmentCode});
        if (rs.RecordCount() <= 0)
            rs = cn.OpenRecordset(QStringLiteral("Password..sp_Pass_CheckLogIn"),
                                  {s.employeeCode, enciphered, s.departmentCode});
        if (rs.RecordCount() <= 0)
            return kIncorrect;
        // Every column is read before any is kept: a missing one raises, and the session must not
        // be left half overwritten.
        const QString employeeCode = rs.Text(QStringLiteral("EmployeeCode"));
        // The two columns are joined into one string: "AB" and "C" give "ABC", which Check_Rights
        // searches character by character.
        const QString rights = rs.Text(QStringLiteral("Right_Code1")) + rs.Text(QStringLiteral("Right_Code2"));
        const QString departmentCode = rs.Text(QStringLiteral("DepartmentCode"));
        const QString initial = rs.Text(QStringLiteral("Initial"));
        const QString station = rs.Text(QStringLiteral("ODept"));
        const QString position = rs.Text(QStringLiteral("Position"));
        const QString employeeName = rs.Text(QStringLiteral("EmployeeName"));
        // The employee code and department code that went into the check are replaced by the row's
        // own; the password stays as typed.
        s.employeeCode = employeeCode;
        s.rights = rights;
        s.departmentCode = departmentCode;
        s.initial = initial;
        s.station = station;
        s.position = position;
        s.employeeName = employeeName;
        return QStringLiteral("SUCCESS");
    } catch (const platform::Error &e) {
        return procedureError("Can_Access", e);
    }
}

QString Save_LogIn()
{
    const CurrentUserSession &s = Session();
    try {
        SharedConnection().Execute(QStringLiteral("Password..sp_Pass_SaveLogIn"), {s.employeeCode, s.departmentCode});
        return QStringLiteral("SUCCESS");
    } catch (const platform::Error &e) {
        return procedureError("Save_LogIn", e);
    }
}

QString Get_WindowsUser()
{
    // The account entry belongs to the C library and can be null when the user id has no entry, so
    // the name is copied at once and a missing one gives an empty text.
    const passwd *account = ::getpwuid(::getuid());
    const QString name = account && account->pw_name ? QString::fromLocal8Bit(account->pw_name).left(255) : QString();
    return vb::Trim(name).toUpper();
}

bool Employee_Exists(const QString &employeeId)
{
    return SharedConnection()
               .OpenRecordset(QStringLiteral("SELECT EmployeeID FROM Password..tbPasswordMain WHERE EmployeeID = ?"),
                              {employeeId})
               .RecordCount() > 0;
}

QString Employee_Name(const QString &employeeId)
{
    const platform::Recordset rs = SharedConnection().OpenRecordset(
        QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Password..tbPasswordMain WHERE EmployeeID = ?"),
        {employeeId});
    // An unknown id gives an empty text rather than an error. Otherwise the form is "Last ,First
    // Middle", and an empty middle name leaves a blank at the end.
    if (rs.IsEOF())
        return {};
    return rs.Text(QStringLiteral("LastName")) + QStringLiteral(" ,") + rs.Text(QStringLiteral("FirstName")) +
           QLatin1Char(' ') + rs.Text(QStringLiteral("MiddleName"));
}

bool Check_Password(const QString &userId, const QString &password)
{
    refuse(lengthRefusal(userId, password));
    // The sizes let ExecuteCommand check the inputs once more, the password in its enciphered
    // length. The output parameter starts without a value and has size 0, which means no check.
    QList<platform::Parameter> params{
        {QStringLiteral("@UserID"), userId, false, kMaxUserIdLength},
        {QStringLiteral("@Password"), Crypt_Text(QStringLiteral("E"), CipherKey(), password), false, kMaxEncipheredLength},
        {QStringLiteral("@intOkey"), QVariant(), true, 0},
    };
    SharedConnection().ExecuteCommand(QStringLiteral("Password..SP_Check_Password"), params);
    // Index 2 is the place of @intOkey in the list above, so the order matters. NULL or any number
    // but 1 counts as a wrong password.
    return !params[2].value.isNull() && params[2].value.toInt() == 1;
}

void Change_Password(const QString &userId, const QString &encipheredPassword)
{
    // The typed length is no longer known here, so the enciphered text is measured against 32,
    // while the message still names the 15 characters the user can type.
    refuse(userId.size() > kMaxUserIdLength ? kUserIdTooLong
           : encipheredPassword.size() > kMaxEncipheredLength ? kPasswordTooLong
                                                              : QString());
    QList<platform::Parameter> params{
        {QStringLiteral("@UserID"), userId, false, kMaxUserIdLength},
        {QStringLiteral("@NewPassword"), encipheredPassword, false, kMaxEncipheredLength},
    };
    SharedConnection().ExecuteCommand(QStringLiteral("Password..SP_Change_Password"), params);
}

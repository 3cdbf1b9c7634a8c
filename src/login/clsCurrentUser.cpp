#include "clsCurrentUser.h"

#include "frmMain.h"
#include "modCurrentUser.h"
#include "modLogIn.h"

#include "platform/Connection.h"
#include "platform/Error.h"

#include <QApplication>

clsCurrentUser::clsCurrentUser(QObject *parent) : QObject(parent)
{
    CurrentUserSession &s = Session();
    s.connected = false;
    s.departmentCode.clear();
    s.employeeCode.clear();
    s.rights.clear();
    s.password.clear();
}

QString clsCurrentUser::ServerName() const { return Session().serverName; }
QString clsCurrentUser::Database() const { return Session().database; }
QString clsCurrentUser::UserID() const { return Session().sqlUser; }
QString clsCurrentUser::ServerPassword() const { return Session().sqlPassword; }
QString clsCurrentUser::PelmorPassword() const { return Session().pelmorPassword; }
QString clsCurrentUser::Position() const { return Session().position; }
QString clsCurrentUser::EmployeeName() const { return Session().employeeName; }
QString clsCurrentUser::Initial() const { return Session().initial; }
QString clsCurrentUser::Station() const { return Session().station; }
QObject *clsCurrentUser::SQLConnection() const { return &SharedConnection(); }
bool clsCurrentUser::Connected() const { return Session().connected; }
void clsCurrentUser::setConnected(bool value) { Session().connected = value; }
QString clsCurrentUser::PasswordDeptCode() const { return Session().departmentCode; }
void clsCurrentUser::setPasswordDeptCode(const QString &value) { Session().departmentCode = value; }
QString clsCurrentUser::EmployeeCode() const { return Session().employeeCode; }
void clsCurrentUser::setEmployeeCode(const QString &value) { Session().employeeCode = value; }
QString clsCurrentUser::UserRights() const { return Session().rights; }
void clsCurrentUser::setUserRights(const QString &value) { Session().rights = value; }
QString clsCurrentUser::Password() const { return Session().password; }
void clsCurrentUser::setPassword(const QString &value) { Session().password = value; }
int clsCurrentUser::hwndParentForm() const { return Session().hwndParentForm; }
void clsCurrentUser::sethwndParentForm(int value) { Session().hwndParentForm = value; }

bool clsCurrentUser::Have_Rights(const QString &strProgRights) const { return Check_Rights(strProgRights); }

void clsCurrentUser::ShowMain()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw platform::Error(platform::err::CantCreateObject,
                              QStringLiteral("The log-in window needs the program's window system"));
    frmMain window;
    window.exec();
}

QString clsCurrentUser::Can_LogIn() { return Can_Access(); }

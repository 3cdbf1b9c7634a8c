#pragma once

#include <QObject>
#include <QString>

// The operator object, created by its ProgID "Quorvel_User.clsCurrentUser" and used by name
// only. Every instance is a view of the one log-in session of the process.
class clsCurrentUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ServerName READ ServerName)
    Q_PROPERTY(QString Database READ Database)
    Q_PROPERTY(QString UserID READ UserID)
    Q_PROPERTY(QString ServerPassword READ ServerPassword)
    Q_PROPERTY(QString PelmorPassword READ PelmorPassword)
    Q_PROPERTY(QString Position READ Position)
    Q_PROPERTY(QString EmployeeName READ EmployeeName)
    Q_PROPERTY(QString Initial READ Initial)
    Q_PROPERTY(QString Station READ Station)
    Q_PROPERTY(QObject *SQLConnection READ SQLConnection)
    Q_PROPERTY(bool Connected READ Connected WRITE setConnected)
    Q_PROPERTY(QString PasswordDeptCode READ PasswordDeptCode WRITE setPasswordDeptCode)
    Q_PROPERTY(QString EmployeeCode READ EmployeeCode WRITE setEmployeeCode)
    Q_PROPERTY(QString UserRights READ UserRights WRITE setUserRights)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(int hwndParentForm READ hwndParentForm WRITE sethwndParentForm)

public:
    // Class_Initialize: a new object starts a new log-in on the shared session.
    explicit clsCurrentUser(QObject *parent = nullptr);

    QString ServerName() const;
    QString Database() const;
    QString UserID() const;
    QString ServerPassword() const;
    QString PelmorPassword() const;
    QString Position() const;
    QString EmployeeName() const;
    QString Initial() const;
    QString Station() const;
    QObject *SQLConnection() const;
    bool Connected() const;
    void setConnected(bool value);
    QString PasswordDeptCode() const;
    void setPasswordDeptCode(const QString &value);
    QString EmployeeCode() const;
    void setEmployeeCode(const QString &value);
    QString UserRights() const;
    void setUserRights(const QString &value);
    QString Password() const;
    void setPassword(const QString &value);
    int hwndParentForm() const;
    void sethwndParentForm(int value);

    Q_INVOKABLE bool Have_Rights(const QString &strProgRights) const;
    // The modal log-in; returns when the window has closed (read Connected for the outcome).
    Q_INVOKABLE void ShowMain();
    Q_INVOKABLE QString Can_LogIn();
};

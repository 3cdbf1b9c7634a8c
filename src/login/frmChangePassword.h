#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Replaces an operator's log-in password: the old one is checked against the database, the new
// one stored enciphered.
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget *parent = nullptr);

    // The employee number being changed; set before the window is shown.
    void setUserID(const QString &userId) { m_userId = userId; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void cmdSave_Click();

    QLabel *lblUserID = nullptr;
    QLabel *lblUserName = nullptr;
    QLineEdit *txtOldPassword = nullptr;
    QLineEdit *txtNewPassword = nullptr;
    QLineEdit *txtConfirmPassword = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClose = nullptr;

    QString m_userId;
    bool m_loaded = false;
};

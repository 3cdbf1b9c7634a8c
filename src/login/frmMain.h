#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
struct ServerSettings;
}

// The log-in window: employee number and password, and behind the access word the server panel
// with the connection test. It presses its own Enter once it is shown, so remembered values log
// in without the operator.
class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    void Save_Settings();
    void TrimForm(bool booShowServer);
    bool ConnectServer();
    void Access();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    bool Form_QueryUnload();  // true cancels the close
    void Unload();
    void Enter();
    void Exit();
    void ToggleServerPanel();
    void cmdConnect_Click();
    void ChangePassword();
    void txtPassword_Change();
    void CopyBoxesToSession();
    platform::ServerSettings BoxSettings() const;

    QLineEdit *txtIDNumber = nullptr;
    QLineEdit *txtPassword = nullptr;
    std::array<QPushButton *, 3> cmdMain{};
    std::array<QLineEdit *, 4> txtLogIn{};
    QPushButton *cmdConnect = nullptr;
    QWidget *fraServer = nullptr;

    std::array<QString, 4> m_storedServer;  // as read at load, the password in plain text
    bool m_storedPasswordInClear = false;
    bool m_silent = false;
    bool m_tested = false;
    bool m_panelShown = false;
    bool m_loggedIn = false;
    qint16 m_failures = 0;
    QString m_connectError;

    bool m_activated = false;
    bool m_entering = false;
    bool m_closed = false;
};

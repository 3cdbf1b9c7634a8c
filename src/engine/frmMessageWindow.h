#pragma once

#include "FileListBox.h"

#include "core/ActivityWindow.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

namespace platform {
class Winsock;
}

class QCheckBox;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QPlainTextEdit;
class QSoundEffect;
class QTimer;
class QToolButton;

// The activity window: the child window of the main window that carries the transmission engine.
// It shows the traffic and events of the whole program, holds the blinking warning picture that
// offers the database reconnection, plays the alarm, and owns every timer of the engine.
//
// One exists per process: the first use through MessageWindow() creates it and runs its Load,
// which starts the result poll (and in file mode the order poll). Unload destroys it; its fields
// (the static members) keep their values, its controls are made afresh at the next load.
class frmMessageWindow : public QWidget, public ActivityWindow {
    Q_OBJECT

public:
    // Makes frmMessageWindow the process's activity window (created on its first use).
    static void Install();
    // The process's activity window, created when there is none.
    static frmMessageWindow &Instance();

    frmMessageWindow();
    ~frmMessageWindow() override;

    // ---- Fields: one copy per process, kept across an unload and the next load ----
    static inline qint16 intWorkstations = 0;    // active workstation rows of the last load
    static inline bool bolConnected = false;     // workstations loaded; Unload then disconnects
    static inline bool bolConnectAnnounced = false;
    static inline qint16 intUntagTicks = 0;

    // ---- Controls ----
    QPlainTextEdit *rtbHL7 = nullptr;   // the activity text, plain text only (it is outside input)
    QFrame *fraHeader = nullptr;
    QLabel *lblHeader[2] = {nullptr, nullptr};
    QCheckBox *chkShow = nullptr;       // "Always show when connected"
    QToolButton *cmdHide = nullptr;
    QFrame *pctReconnect = nullptr;     // the warning picture
    FileListBox flRequests{QStringLiteral("*.hl7")};
    FileListBox flResults{QStringLiteral("*.hl7")};
    QVector<platform::Winsock *> wsSocket;      // per workstation: the client order socket
    QVector<platform::Winsock *> wsResultPort;  // per workstation: the result listener

    QTimer *tmrGetRequests = nullptr;   // the order poll
    QTimer *tmrGetResult = nullptr;     // the result-file poll
    QVector<QTimer *> tmrListen;        // per workstation: re-arms its listener
    QVector<QTimer *> tmrConnect;       // per workstation: checks its client socket
    QVector<QTimer *> tmrTimer;         // per workstation: reconnects its client socket
    QTimer *tmrUntagOrder = nullptr;
    QTimer *tmrReconnectServer = nullptr;
    QTimer *tmrAlarm = nullptr;
    QTimer *tmrWarning = nullptr;

    // ---- ActivityWindow ----
    void Load() override;
    void DisplayMessage(const QString &MsgSource, const QString &Message) override;
    void SetAlarm(bool on) override;
    void Show_Warning_Symbol(bool blnEnable) override;
    void StartReconnectServer() override;
    void TagOrder(const QString &msgCtrlId) override;
    void ResendOrder(const QString &msgCtrlId) override;

    // One pass of the result-file poll over the inbound files its tick listed.
    void ReadHL7File();
    // Switches the result poll on, and in file mode the order poll too.
    void StartTimers();
    // Destroys the window (disconnecting first when connected); the next use creates a new one.
    void Unload();

    // The text of the activity box, its lines ended by CR LF.
    const QString &Text() const { return m_text; }

    // ---- Event handlers ----
    void tmrAlarm_Timer();
    void tmrWarning_Timer();
    void chkShow_Click();
    void cmdHide_Click();
    void pctReconnect_Click();

    // The engine's procedures and the handlers of its other timers. They do nothing until the
    // order poll, the result-file poll, the workstation connections, the database reconnection
    // and the acknowledgement follow-up are built into this window.
    void DisconnectToWorkStation();
    void tmrGetRequests_Timer();
    void tmrGetResult_Timer();
    void tmrListen_Timer(int index);
    void tmrConnect_Timer(int index);
    void tmrTimer_Timer(int index);
    void tmrUntagOrder_Timer();
    void tmrReconnectServer_Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Activate();
    void Form_Unload();
    void EnableDisconnectExit(bool enabled);
    void ArrangeControls();
    void FitToMainWindow();
    void SetText(const QString &text);
    void AppendLine(const QString &line);
    QTimer *NewTimer(const char *name, int productionMs);

    QString m_text;
    QPointer<QMdiSubWindow> m_subWindow;
    QSoundEffect *m_alarmSound = nullptr;
    bool m_unloading = false;
};

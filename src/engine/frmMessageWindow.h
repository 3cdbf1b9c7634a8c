#pragma once

#include "FileListBox.h"

#include "core/ActivityWindow.h"
#include "hl7/MessageDef.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextCursor>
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
class WorkstationConnection;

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
    // The rows of the last load that found any, over which the order delivery runs (0 until rows
    // were loaded in this process: the delivery on the sockets then fails, "Subscript out of range").
    static inline qint16 intDeliveryRows = 0;

    // One order from its build to its delivery. It keeps its own message control id, patient sex,
    // request numbers and LIS id: handlers that run in the yields between the build and the last mark
    // (an acknowledgement's MSH, a resend, another GetPID) change the process-wide values.
    struct Order {
        QString Message;
        QString Barcode;            // the order's barcode, or a nurse order's reference number
        QString MsgCtrlID;          // the id the order's own GetMSH drew
        QString PatientSex;         // the sex the order's own GetPID left ("U": not sent)
        QStringList arrRequestNum;  // one request number per request row, marked by the delivery
        QString LISId;              // the LIS id the order was built for
    };

    // ---- Controls ----
    QPlainTextEdit *rtbHL7 = nullptr;   // the activity text, plain text only (it is outside input)
    QFrame *fraHeader = nullptr;
    QLabel *lblHeader[2] = {nullptr, nullptr};
    QCheckBox *chkShow = nullptr;       // "Always show when connected"
    QToolButton *cmdHide = nullptr;
    QFrame *pctReconnect = nullptr;     // the warning picture
    FileListBox flRequests{QStringLiteral("*.hl7")};
    FileListBox flResults{QStringLiteral("*.hl7")};

    QTimer *tmrGetRequests = nullptr;   // the order poll
    QTimer *tmrGetResult = nullptr;     // the result-file poll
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
    // Tags the order sent under the id (inside result storage, within its transaction) and, once
    // the database counts it received, removes its copy in socket mode.
    virtual void TagOrder(const QString &MsgCtrlID);
    // Rebuilds the order sent under the id (MSH with a new id, PID, ORC, one OBR per request row)
    // and delivers it again. Database errors go to the caller.
    virtual void ResendOrder(const QString &MsgCtrlID);
    // The acknowledgement actions result storage is handed: TagOrder and ResendOrder of the
    // process's activity window (a window loaded anew while a message is stored takes them over).
    static MessageDef::AcknowledgementActions Acknowledgements();
    // Takes the tag off the order sent under the id.
    void UntagOrder(const QString &MsgCtrlID);

    // One pass of the result-file poll over the inbound files its tick listed.
    void ReadHL7File();
    // Switches the result poll on, and in file mode the order poll too.
    void StartTimers();
    // Switch one poll on when it is off (a running poll keeps its rhythm).
    void StartResultPoll();
    void StartOrderPoll();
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
    // The order poll: one pass over the pending barcodes per tick.
    void tmrGetRequests_Timer();
    // The result-file poll: checks the inbound folder and reads its files.
    void tmrGetResult_Timer();
    // The untag timer: counts 30 ticks from its start, then untags every id the database lists.
    void tmrUntagOrder_Timer();

    // ---- The workstation connections ----
    // Row i of the active workstations (its sockets, timers, section and selection); nullptr for a
    // position the window does not hold. Row 0 exists whenever the window exists.
    WorkstationConnection *Workstation(int position) const;
    // Its client socket and its listener; nullptr where the row or the socket does not exist.
    platform::Winsock *ClientSocket(int position) const;
    platform::Winsock *ResultListener(int position) const;
    qsizetype WorkstationCount() const { return m_workstations.size(); }
    // Creates the rows up to position index that do not exist yet (their sockets and listener timer
    // only with sockets), wired to their handlers.
    void LoadWorkstationElements(int index, bool sockets);
    // Loads the active workstation rows, creates their rows in the window and connects the
    // selected rows. Errors go to the caller (the main window's Connect reports them).
    void getLISWorkStations();
    // Stops the polls, closes every socket, removes every row but row 0 and unloads the window.
    void DisconnectToWorkStation();
    void tmrListen_Timer(int index);    // re-arms listener i
    void tmrConnect_Timer(int index);   // checks client socket i
    void tmrTimer_Timer(int index);     // reconnects client socket i after its error
    void wsSocket_Connect(int index);
    void wsSocket_Error(int index, int number, const QString &description);
    void wsResultPort_ConnectionRequest(int index, qint64 requestID);
    void wsResultPort_Connect(int index);
    void wsResultPort_Error(int index, int number, const QString &description);
    // What arrives on a client socket (the workstation's answers) and on a listener (its results).
    void wsSocket_DataArrival(int index, qint64 bytesTotal);
    void wsResultPort_DataArrival(int index, qint64 bytesTotal);
    // The peer closed or the connection failed: its complete blocks are taken, an unfinished one dropped.
    void wsSocket_Close(int index);
    void wsResultPort_Close(int index);

    // The reconnect timer: probes the database and re-runs the start-up when it answers.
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
    // The text box is laid out and repainted at most once per frame of the screen: changes made
    // while a frame runs are held until its end, so a message of many lines, whose display
    // processes events at every line, costs one layout of the new lines and one repaint.
    void HoldPainting();
    void ReleasePainting();
    void CaretToEnd();
    void ScrollToEnd();

    // Removes every row but row 0.
    void RemoveWorkstationElements();
    void ConnectToWorkStation(qint16 index);
    void ListenResultPort(int index);
    // Whether a connection request comes from the configured host.
    bool IsHostAddress(const QString &address) const;

    // Takes every complete block waiting on socket i of the listeners or of the client sockets:
    // spools it, acknowledges it (listeners only) and logs it.
    void TakeBlocks(int index, bool listener);
    void DropUnfinishedBlock(platform::Winsock &ws, const QString &receiver, const QString &reason);
    void ReportDiscarded(const platform::Winsock &ws, const QString &receiver, const QString &reason,
                         const QByteArray &bytes);
    // MSH-10 of the first segment of a block's message ("" when there is none).
    static QString ExtractMsgCtrlID(const QString &message);
    // Sends the AA acknowledgement of the id on listener i, logs and shows it.
    void SendACK(int index, const QString &MsgCtrlID);

    // Delivers a built order (file mode: the request file was written; socket mode: on every selected
    // workstation socket that is not closed), records its id and marks its requests. It reports its
    // own errors and returns normally.
    void SendOrder(const Order &order);
    // The order poll's pass; false when the window was unloaded in one of its yields.
    bool OrderPass(const QPointer<frmMessageWindow> &self);
    bool OrderBarcode(const QString &barcode, const QPointer<frmMessageWindow> &self);
    void DeliverOrder(const Order &order);
    // Processes pending events; false when the window has been unloaded meanwhile.
    static bool Yield(const QPointer<frmMessageWindow> &window);
    // Whether the window still exists and its unload has not begun.
    static bool Loaded(const QPointer<frmMessageWindow> &window);

    // A pass of the order poll runs (one per process: a window loaded anew while an old pass is
    // suspended in a yield must not start a second one).
    static inline bool bolOrderPassRunning = false;
    // The untagging tick runs (its yields let further ticks of its timer through).
    static inline bool bolUntagRunning = false;
    // Ids tagged (and committed) while the untagging runs: its list was read before their tags.
    static inline QSet<QString> m_taggedWhileUntagging;

    QString m_text;
    QTextCursor m_append;       // writes at the end of the text box
    QTimer *m_frame = nullptr;  // ends the frame for which the text box's layout and painting are held
    bool m_held = false;
    bool m_scrollPending = false;
    // The addresses the client sockets reached: the host, from which results may come.
    QStringList m_hostAddresses;
    QVector<WorkstationConnection *> m_workstations;
    // Sockets whose blocks a handler is taking (it yields while it shows an acknowledgement).
    QSet<const platform::Winsock *> m_receiving;
    QPointer<QMdiSubWindow> m_subWindow;
    QSoundEffect *m_alarmSound = nullptr;
    bool m_unloading = false;
};

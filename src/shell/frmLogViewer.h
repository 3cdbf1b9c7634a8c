#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The log viewer: a maximised child window of the main window in which the operator reads the
// program's traffic. It opens on the communication messages the laboratory database stored for
// the server's current hour; the operator can then show any of the four log files and search the
// shown text for a keyword. One at a time; each opening loads it afresh.
class frmLogViewer : public QWidget {
    Q_OBJECT

public:
    // Opens the viewer in the main window (loading it when it is not open) and returns it.
    static frmLogViewer &Show();
    // The open viewer, or nullptr.
    static frmLogViewer *Loaded();
    // Closes the open viewer, if any.
    static void UnloadViewer();

    ~frmLogViewer() override;

    // ---- Controls ----
    QFrame *fraHeader = nullptr;
    QLabel *lblHeader[2] = {nullptr, nullptr};
    QComboBox *cbMessageType = nullptr;  // "Outgoing", "Incoming", "Errors", "Connection"
    QLineEdit *txtKeyword = nullptr;
    QToolButton *cmdView = nullptr;
    QPushButton *cmdClose = nullptr;
    QPlainTextEdit *rtbHL7 = nullptr;   // plain text only: what it shows is outside input
    QDateEdit *dtDate = nullptr;        // hidden: the date of the messages shown
    QComboBox *cboTime = nullptr;       // hidden: their hour, "0" to "23"

    // Where the next keyword search starts (1-based).
    qsizetype SearchPosition() const { return m_searchPos; }

    // ---- Procedures and event handlers ----
    // Fills the hour list "0" to "23" and selects the server's hour (as "H").
    void LoadHours(const QString &serverHour);
    void LoadCommMessages();
    void AppendMessage(const QString &Sender, const QString &Message);
    void LoadLogFile(int logType);
    void cmdView_Click();
    void cmdClose_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLogViewer();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void ArrangeControls();

    QPointer<QMdiSubWindow> m_subWindow;
    qsizetype m_searchPos = 1;
    bool m_unloaded = false;
};

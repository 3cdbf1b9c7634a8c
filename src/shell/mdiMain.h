#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QProgressBar;
class QStatusBar;
class QToolBar;
class TrayArea;

// The MDI main window: the frame in which the activity window, the log viewer and the maintenance
// screens open as child windows, with the menus, the toolbar and the status bar. There is one per
// process, loaded on first use.
class mdiMain : public QMainWindow {
    Q_OBJECT

public:
    // The main window, loaded (and its Load run) when it is not loaded.
    static mdiMain &instance();
    // The main window when it is loaded, else nullptr (using instance() would load it).
    static mdiMain *loaded();
    // Makes this window the program's frame for the windows below it (where they open, which
    // window they follow, the start-up procedure the reconnection runs again).
    static void Install();

    ~mdiMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }

    // sbStatus: the panels keyed "sbServer", "sbMode" and "sbHost", in that order on the bar.
    QStatusBar *sbStatus = nullptr;
    QLabel *Panel(const QString &key) const;

    // tbrMain: the buttons Connect, Disconnect, Messages, Logs, Hide and Exit, by their key.
    QToolBar *tbrMain = nullptr;
    QAction *Button(const QString &key) const;
    // A command: its menu item and its toolbar button switched together.
    void SetCommand(QAction *menu, const QString &button, bool enabled);

    // ---- Public procedures ----
    // showMessageWindow with True; "Message Window" and the Messages button greyed; the log viewer
    // unloaded.
    void mnuMsgWindow_Click();
    // True: the activity window (loaded when it is not) at 0, 0 of the frame and shown, "Message
    // Window" and the Messages button greyed. False: hidden, both enabled. A failure inside is ignored.
    void showMessageWindow(bool ShowWindow);

    // The Build menu's items, each opening its maintenance screen.
    QAction *mnuWorkstation = nullptr;
    QAction *mnuExams = nullptr;
    QAction *mnuInstruments = nullptr;
    QAction *mnuCodes = nullptr;
    QAction *mnuRefRange = nullptr;

    // True: the screen's one instance (loaded when it is not) at 0, 0 and shown; False: hidden.
    // A failure inside is ignored.
    void showBuildWorkStation(bool mShow);
    void showBuildExaminations(bool mShow);
    void showBuildLabInstrument(bool mShow);
    void showBuildInstrumentCode(bool mShow);
    void showBuildReferenceRange(bool mShow);

    // The File menu's items.
    QAction *mnuConnect = nullptr;
    QAction *mnuDisconnect = nullptr;
    QAction *mnuTray = nullptr;
    QAction *mnuExit = nullptr;
    // The View and Settings menus' items.
    QAction *mnuMsgWindow = nullptr;
    QAction *mnuCommLog = nullptr;
    QAction *mnuStartUp = nullptr;

    // On the toolbar: an empty frame kept 4590 twips left of the window's right edge, and the
    // hidden frame whose progress bar the log viewer shows while it loads.
    QFrame *fraStatus = nullptr;
    QFrame *fraLoad = nullptr;
    QProgressBar *pbLoad = nullptr;

    // The notification-area icon: "Quorvel", the program's icon, not visible at start.
    TrayArea *traMain = nullptr;

    // ---- Event handlers ----
    // File mode: the polls on. Socket mode: the workstation picker, then the connections to the
    // ticked workstations. Errors are reported; the window stays.
    void mnuConnect_Click();
    // Asks first; Yes closes every connection and unloads the activity window.
    void mnuDisconnect_Click();
    void mnuExit_Click();
    void mnuCommLog_Click();
    void mnuStartUp_Click();
    void mnuTray_Click();
    void traMain_DblClick();
    // A toolbar button runs the handler of its key.
    void tbrMain_ButtonClick(QAction *Button);
    // The desktop session ends: the next close ends the program without asking.
    void SessionEnding();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    mdiMain();
    void Form_Load();
    void Form_Activate();
    void CreateBuildMenu();
    // What the engine tells: the frame switches its own commands.
    void FollowEngine();
    // The activity window's frame in the main window, loading the window when it is not loaded.
    QWidget *MessageWindowFrame();

    QMdiArea *m_mdiArea = nullptr;
    QList<QLabel *> m_panels;
    QList<QAction *> m_buttons;
    bool m_sessionEnding = false;
    bool m_exiting = false;
};

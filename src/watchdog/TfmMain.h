#pragma once

#include "watchdog/TLzxApplication.h"
#include "watchdog/WatchdogPlatform.h"

#include <QMainWindow>
#include <QTreeWidgetItem>

class TfmLog;
class TfmProcesses;
class TfmSettings;
class QAction;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QTreeWidget;

// A row of the list; it owns its application record. A new row shows the file name, is ticked
// when the record is enabled, and waits for its first check.
class TLzxListItem : public QTreeWidgetItem {
public:
    explicit TLzxListItem(const TLzxApplication &app);
    TLzxApplication App;
};

// Lazarix's main window: the watched programs with their live status, the check loop, the
// settings file, the tray icon and the end of the session.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QString SettingsPath;       // settings.ini beside the watchdog's executable
        QString ExePath;            // the watchdog's executable, for the autorun entry
        int CheckInterval = 1400;   // ms after the end of the previous pass
    };
    TfmMain(WatchdogPlatform platform, Options options, QWidget *parent = nullptr);
    ~TfmMain() override;

    bool LoadSettings(const QString &path);
    bool SaveSettings(const QString &path);

    void CheckApplications();
    void CheckApplication(TLzxApplication &app);
    void AddLogLine(const QString &text);
    bool RunCommand(const QString &commandLine);
    bool SetAutorun(bool on);

    void AddNewApplicationExecute();
    void EditSelectedApplicationExecute();
    void DeleteSelectedExecute();
    void ShowSettingsDialogExecute();
    void ShowLogExecute();
    void ShowHideExecute();

    // The session is ending: stop checking, so that programs it closes are not started again.
    void EndSession();

    TLzxListItem *Item(int index) const;
    int ItemCount() const;

    int GracePeriod = 60;  // seconds
    bool AutorunEnabled = false;
    bool ShuttingDown = false;

    QTreeWidget *ListView1;
    QToolBar *ToolBar1;
    QStatusBar *StatusBar1;
    QTimer *JvTimer1;
    QSystemTrayIcon *JvTrayIcon1;
    QAction *AddNewApplication;
    QAction *EditSelectedApplication;
    QAction *DeleteSelected;
    QAction *ShowSettingsDialog;
    QAction *ExitApplication;
    QAction *ShowLog;
    QAction *ShowHide;

    TfmProcesses *fmProcesses;
    TfmLog *fmLog;
    TfmSettings *fmSettings;

Q_SIGNALS:
    // The window has closed and saved its settings; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void JvTimer1Timer();
    void trayActivated(int reason);
    TLzxListItem *addItem(const TLzxApplication &app);
    void saveOnce();
    bool hidesToTray() const;

    WatchdogPlatform m_platform;
    Options m_options;
    bool m_inPass = false;
    bool m_saved = false;
};

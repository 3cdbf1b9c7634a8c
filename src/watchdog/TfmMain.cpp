#include "watchdog/TfmMain.h"

#include "watchdog/Autorun.h"
#include "watchdog/MemIniFile.h"
#include "watchdog/TfmEditor.h"
#include "watchdog/TfmLog.h"
#include "watchdog/TfmProcesses.h"
#include "watchdog/TfmSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString kGeneral = QStringLiteral("general");

// The system's long time format without its time-zone part, as a clock shows the time.
QString longTime(const QTime &time)
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QLocale::system().toString(time, format.trimmed());
}

} // namespace

TfmMain::TfmMain(WatchdogPlatform platform, Options options, QWidget *parent)
    : QMainWindow(parent), m_platform(std::move(platform)), m_options(std::move(options))
{
    setWindowTitle(QStringLiteral("Lazarix"));
    setWindowIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    QFont tahoma(QStringLiteral("Tahoma"));
    setFont(tahoma);
    resize(506, 403);

    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHeaderLabels({QStringLiteral("Application"), QStringLiteral("Status")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    ListView1->header()->resizeSection(1, 180);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    setCentralWidget(ListView1);

    const auto action = [this](const QString &text, const QString &hint, void (TfmMain::*slot)()) {
        auto *a = new QAction(text, this);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);  // shortcuts work wherever the focus is in the window
        return a;
    };
    AddNewApplication = action(QStringLiteral("Add..."), QString(), &TfmMain::AddNewApplicationExecute);
    AddNewApplication->setShortcut(Qt::Key_Insert);
    EditSelectedApplication = action(QStringLiteral("Edit..."), QString(), &TfmMain::EditSelectedApplicationExecute);
    DeleteSelected = action(QStringLiteral("Delete"), QString(), &TfmMain::DeleteSelectedExecute);
    DeleteSelected->setShortcut(Qt::Key_Delete);
    ShowSettingsDialog = action(QStringLiteral("Settings"), QStringLiteral("Edit Lzx configuration"),
                                &TfmMain::ShowSettingsDialogExecute);
    ExitApplication = new QAction(QStringLiteral("E&xit"), this);
    ExitApplication->setToolTip(QStringLiteral("Exit"));
    ExitApplication->setStatusTip(QStringLiteral("Quits the application"));
    connect(ExitApplication, &QAction::triggered, this, &QWidget::close);
    ShowLog = new QAction(QStringLiteral("Show Log"), this);
    ShowLog->setStatusTip(QStringLiteral("Show the activity log"));
    connect(ShowLog, &QAction::triggered, this, &TfmMain::ShowLogExecute);
    ShowHide = new QAction(QStringLiteral("Show/Hide"), this);
    connect(ShowHide, &QAction::triggered, this, &TfmMain::ShowHideExecute);

    auto *separator = new QAction(this);
    separator->setSeparator(true);
    ListView1->addActions({EditSelectedApplication, AddNewApplication, separator, DeleteSelected});
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfmMain::EditSelectedApplicationExecute);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto button = [this](QStyle::StandardPixmap picture, const QString &text, const QString &hint,
                               QAction *target) {
        QAction *a = ToolBar1->addAction(style()->standardIcon(picture), text);
        // With hints on, a button's hint is its tip under the mouse as well as its status text.
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, target, &QAction::trigger);
    };
    button(QStyle::SP_FileDialogNewFolder, QStringLiteral("Add"), QStringLiteral("Add a new application to monitor"),
           AddNewApplication);
    button(QStyle::SP_TrashIcon, QStringLiteral("Delete"), QStringLiteral("Delete the selected items"), DeleteSelected);
    ToolBar1->addSeparator();
    button(QStyle::SP_FileDialogDetailedView, ShowSettingsDialog->text(), ShowSettingsDialog->statusTip(),
           ShowSettingsDialog);
    button(QStyle::SP_FileDialogContentsView, ShowLog->text(), ShowLog->statusTip(), ShowLog);

    StatusBar1 = statusBar();

    fmProcesses = new TfmProcesses(m_platform.processes, m_platform.windows, this);
    fmLog = new TfmLog(this);
    fmSettings = new TfmSettings(this);

    auto *trayMenu = new QMenu(this);
    trayMenu->addAction(ShowHide);
    trayMenu->setDefaultAction(ShowHide);
    trayMenu->addSeparator();
    trayMenu->addAction(ExitApplication);
    JvTrayIcon1 = new QSystemTrayIcon(windowIcon(), this);
    JvTrayIcon1->setToolTip(QStringLiteral("Lazarix"));
    JvTrayIcon1->setContextMenu(trayMenu);
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { trayActivated(reason); });
    // Shown even while no notification area runs: started with the session, the watchdog may
    // come before the panel, and the icon appears as soon as one does.
    JvTrayIcon1->show();

    // The session manager's end of the session, and a quit from anywhere: stop, save.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { EndSession(); });
        connect(gui, &QCoreApplication::aboutToQuit, this, [this] {
            EndSession();
            saveOnce();
        });
    }

    ListView1->clear();
    LoadSettings(m_options.SettingsPath);

    // Single-shot and restarted after each pass, so that passes never overlap and the interval
    // counts from the end of the previous one. It also fires inside modal dialogs.
    JvTimer1 = new QTimer(this);
    JvTimer1->setSingleShot(true);
    JvTimer1->setInterval(m_options.CheckInterval);
    connect(JvTimer1, &QTimer::timeout, this, &TfmMain::JvTimer1Timer);
    JvTimer1->start();
}

TfmMain::~TfmMain() = default;

TLzxListItem *TfmMain::Item(int index) const
{
    return static_cast<TLzxListItem *>(ListView1->topLevelItem(index));
}

int TfmMain::ItemCount() const
{
    return ListView1->topLevelItemCount();
}

TLzxListItem::TLzxListItem(const TLzxApplication &app) : App(app)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, app.Enabled ? Qt::Checked : Qt::Unchecked);
    setText(0, app.FileName);
    setText(1, QStringLiteral("..."));
}

TLzxListItem *TfmMain::addItem(const TLzxApplication &app)
{
    auto *item = new TLzxListItem(app);
    ListView1->addTopLevelItem(item);
    return item;
}

bool TfmMain::LoadSettings(const QString &path)
{
    MemIniFile ini;
    if (!ini.LoadFromFile(path))
        return false;
    GracePeriod = ini.ReadInteger(kGeneral, QStringLiteral("RestartGracePeriod"), 60);
    AutorunEnabled = ini.ReadBool(kGeneral, QStringLiteral("Autorun"), false);
    ListView1->setUpdatesEnabled(false);
    for (const QString &section : ini.Sections()) {
        if (!section.contains(QStringLiteral("Application")))
            continue;
        TLzxApplication app;
        ClearApplication(app);
        ReadApplication(ini, section, app);
        if (!app.FileName.isEmpty())
            addItem(app);
    }
    ListView1->setUpdatesEnabled(true);
    return true;
}

bool TfmMain::SaveSettings(const QString &path)
{
    MemIniFile ini;
    ini.LoadFromFile(path);  // only to learn its encoding
    ini.Clear();
    ini.WriteInteger(kGeneral, QStringLiteral("RestartGracePeriod"), GracePeriod);
    ini.WriteBool(kGeneral, QStringLiteral("Autorun"), AutorunEnabled);
    SetAutorun(AutorunEnabled);
    for (int i = 0; i < ItemCount(); ++i) {
        TLzxListItem *item = Item(i);
        item->App.Enabled = item->checkState(0) == Qt::Checked;
        WriteApplication(ini, QStringLiteral("Application%1").arg(i), item->App);
    }
    return ini.SaveToFile(path);
}

bool TfmMain::SetAutorun(bool on)
{
    return WriteAutostartEntry(on, m_options.ExePath);
}

void TfmMain::JvTimer1Timer()
{
    CheckApplications();
    if (!ShuttingDown)
        JvTimer1->start();
}

void TfmMain::CheckApplications()
{
    if (ShuttingDown || m_inPass)
        return;
    m_inPass = true;
    ListView1->setUpdatesEnabled(false);
    for (int i = 0; i < ItemCount(); ++i) {
        TLzxListItem *item = Item(i);
        if (item->checkState(0) != Qt::Checked) {
            item->setText(1, QStringLiteral("Disabled"));
            continue;
        }
        item->setText(1, QStringLiteral("Checking..."));
        TAppStatus &status = item->App.Status;
        CheckApplication(item->App);
        QString text = status.Crashed   ? QStringLiteral("Crashed")
                       : status.Running ? QStringLiteral("Running")
                                        : QStringLiteral("Not running");
        if (!status.StatusText.isEmpty())
            text += QStringLiteral(" (") + status.StatusText + QLatin1Char(')');
        item->setText(1, text);
    }
    ListView1->setUpdatesEnabled(true);
    m_inPass = false;
}

void TfmMain::CheckApplication(TLzxApplication &app)
{
    TAppStatus &st = app.Status;
    const QList<ProcessEntry> processes = m_platform.processes->ProcessesFor(app.FileName);
    st.Running = !processes.isEmpty();
    bool bad = false;

    if (!st.Running && app.CrashNotRunning) {
        st.StatusText = QStringLiteral("Not running");
        bad = true;
    }

    if (st.Running && app.CrashNotResponding) {
        const QList<TopLevelWindow> windows = m_platform.windows->TopLevelWindows();
        for (const ProcessEntry &p : processes) {
            const TopLevelWindow *w = FirstWindowOf(windows, p.pid);
            if (!w || m_platform.windows->Answers(w->id, 300))
                continue;
            if (!st.Crashed)
                AddLogLine(QStringLiteral("Not responding : [%1] %2")
                               .arg(QString::number(p.pid, 16).toUpper().rightJustified(8, QLatin1Char('0')),
                                    p.exePath));
            st.StatusText = QStringLiteral("Not Responding");
            bad = true;
        }
    }

    if (!bad) {
        if (st.Crashed)
            AddLogLine(app.FileName + QStringLiteral(" has recovered"));
        st.Crashed = false;
        st.CrashTime = QDateTime();
        st.StatusText.clear();
        return;
    }

    const QDateTime now = m_platform.clock->Now();
    if (!st.Crashed) {
        st.CrashTime = now;
        st.Crashed = true;
        if (!st.Running)
            AddLogLine(app.FileName + QStringLiteral(" is not running"));
        AddLogLine(app.FileName + QStringLiteral(" will be treated as crashed/hanged"));
    }

    if (st.LastCommandTime.isValid()) {
        const qint64 since = st.LastCommandTime.secsTo(now);
        if (since < GracePeriod) {
            st.StatusText = QStringLiteral("Retry in %1 seconds").arg(GracePeriod - since);
            return;
        }
    }

    if (app.DelayEnabled && st.CrashTime.secsTo(now) < app.CrashDelay) {
        st.StatusText = QStringLiteral("Double-checking...");
        return;
    }

    if (app.KillIfHanged) {
        AddLogLine(QStringLiteral("Terminating all instances of ") + app.FileName);
        for (const ProcessEntry &p : processes)
            m_platform.processes->Terminate(p);
    }

    if (app.CommandEnabled && !app.Command.isEmpty()) {
        st.LastCommandTime = now;
        st.StatusText = QStringLiteral("Executing command");
        AddLogLine(QStringLiteral("Executing a command : ") + app.Command);
        RunCommand(app.Command);
    }
}

void TfmMain::AddLogLine(const QString &text)
{
    const QTime time = m_platform.clock->Now().toLocalTime().time();
    fmLog->Memo1->appendPlainText(longTime(time) + QLatin1Char('\t') + text);
    fmLog->Memo1->moveCursor(QTextCursor::End);
}

bool TfmMain::RunCommand(const QString &commandLine)
{
    return m_platform.launcher->Start(commandLine);
}

void TfmMain::AddNewApplicationExecute()
{
    TLzxApplication app;
    ClearApplication(app);
    app.Enabled = true;
    app.KillIfHanged = true;
    app.CommandEnabled = true;
    app.CrashNotResponding = true;
    TfmEditor editor(fmProcesses, this);
    editor.setWindowTitle(QStringLiteral("Add New Application"));
    editor.AppRecord = &app;
    if (editor.exec() == QDialog::Accepted)
        addItem(app);
}

void TfmMain::EditSelectedApplicationExecute()
{
    // The first selected row in list order, whatever the order of selecting.
    TLzxListItem *item = nullptr;
    for (int i = 0; i < ItemCount() && !item; ++i)
        if (Item(i)->isSelected())
            item = Item(i);
    if (!item)
        return;
    // The copy keeps the status of this moment; checks go on while the editor is open.
    TLzxApplication copy = item->App;
    TfmEditor editor(fmProcesses, this);
    editor.setWindowTitle(QStringLiteral("Edit Application Settings"));
    editor.AppRecord = &copy;
    if (editor.exec() != QDialog::Accepted || ListView1->indexOfTopLevelItem(item) < 0)
        return;
    item->App = copy;
    item->setText(0, copy.FileName);
}

void TfmMain::DeleteSelectedExecute()
{
    qDeleteAll(ListView1->selectedItems());
}

void TfmMain::ShowSettingsDialogExecute()
{
    fmSettings->cbAutorun->setChecked(AutorunEnabled);
    fmSettings->edGracePeriod->setText(QString::number(GracePeriod));
    if (fmSettings->exec() != QDialog::Accepted)
        return;
    AutorunEnabled = fmSettings->cbAutorun->isChecked();
    // An empty box leaves the grace period as it was.
    if (!fmSettings->edGracePeriod->text().isEmpty())
        GracePeriod = fmSettings->edGracePeriod->text().toInt();
}

void TfmMain::ShowLogExecute()
{
    fmLog->show();
    fmLog->raise();
}

void TfmMain::ShowHideExecute()
{
    if (isVisible() && !isMinimized()) {
        hide();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
}

bool TfmMain::hidesToTray() const
{
    return JvTrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TfmMain::trayActivated(int reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (isVisible() && !isMinimized())
        showMinimized();
    else
        ShowHideExecute();
}

void TfmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimised, the window lives in the tray; without a tray it stays reachable as it is.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && hidesToTray())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void TfmMain::EndSession()
{
    ShuttingDown = true;
    JvTimer1->stop();
}

void TfmMain::saveOnce()
{
    if (m_saved)
        return;
    m_saved = true;
    if (!SaveSettings(m_options.SettingsPath))
        qWarning("Lazarix: the settings could not be written to %s", qPrintable(m_options.SettingsPath));
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    EndSession();
    saveOnce();
    event->accept();
    Q_EMIT Closed();
}

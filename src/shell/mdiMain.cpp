#include "mdiMain.h"

#include "Main.h"
#include "frmControlPanel.h"
#include "frmLogViewer.h"

#include "core/ConnectionError.h"
#include "core/FormUnits.h"
#include "core/ProgramFrame.h"
#include "core/ProgramSettings.h"
#include "core/ServerClock.h"
#include "core/TrayArea.h"
#include "core/modMain.h"
#include "engine/EngineSignals.h"

#include "platform/Error.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

using FormUnits::px;

namespace {
QPointer<mdiMain> &theWindow()
{
    static QPointer<mdiMain> window;
    return window;
}
} // namespace

mdiMain &mdiMain::instance()
{
    if (!theWindow()) {
        auto *window = new mdiMain;
        theWindow() = window;
        // Load runs once the window is the process's main window, so what it calls reaches it.
        window->Form_Load();
    }
    return *theWindow();
}

mdiMain *mdiMain::loaded() { return theWindow().data(); }

mdiMain::mdiMain()
{
    // Closing the frame destroys it, and with it the notification icon.
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends through this window's exit only: closing a message box while the frame
    // waits in the notification area, hidden, must not end the engine.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &mdiMain::SessionEnding);
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuConnect = file->addAction(QStringLiteral("&Connect"));
    mnuConnect->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnuDisconnect = file->addAction(QStringLiteral("&Disconnect"));
    mnuDisconnect->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    mnuDisconnect->setEnabled(false);
    file->addSeparator();
    mnuTray = file->addAction(QStringLiteral("Hide to &Tray"));
    mnuTray->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuTray->setEnabled(false);
    mnuExit = file->addAction(QStringLiteral("E&xit"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(mnuConnect, &QAction::triggered, this, &mdiMain::mnuConnect_Click);
    connect(mnuDisconnect, &QAction::triggered, this, &mdiMain::mnuDisconnect_Click);
    connect(mnuTray, &QAction::triggered, this, &mdiMain::mnuTray_Click);
    connect(mnuExit, &QAction::triggered, this, &mdiMain::mnuExit_Click);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    mnuMsgWindow = view->addAction(QStringLiteral("Message Window"));
    mnuMsgWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuMsgWindow->setEnabled(false);
    connect(mnuMsgWindow, &QAction::triggered, this, &mdiMain::mnuMsgWindow_Click);
    mnuCommLog = view->addAction(QStringLiteral("Communication &Logs"));
    mnuCommLog->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(mnuCommLog, &QAction::triggered, this, &mdiMain::mnuCommLog_Click);

    QMenu *settings = menuBar()->addMenu(QStringLiteral("Settings"));
    mnuStartUp = settings->addAction(QStringLiteral("Control Panel"));
    connect(mnuStartUp, &QAction::triggered, this, &mdiMain::mnuStartUp_Click);

    // The toolbar's buttons are actions of their own: some windows switch a button without its
    // menu item (the file-mode timer start greys Connect on the toolbar only).
    tbrMain = addToolBar(QStringLiteral("tbrMain"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    struct ButtonDef {
        const char *key;
        const char *toolTip;
        QStyle::StandardPixmap picture;
        bool enabled;
    };
    const ButtonDef buttons[] = {
        {"Connect", "Ctrl+C", QStyle::SP_MediaPlay, true},
        {"Disconnect", "Ctrl+D", QStyle::SP_MediaStop, false},
        {nullptr, nullptr, {}, true},
        {"Messages", "Ctrl+M", QStyle::SP_FileDialogDetailedView, false},
        {"Logs", "Ctrl+L", QStyle::SP_FileDialogContentsView, true},
        {"Hide", "Ctrl+T", QStyle::SP_TitleBarMinButton, false},
        {nullptr, nullptr, {}, true},
        {"Exit", "Ctrl+X", QStyle::SP_DialogCloseButton, true},
    };
    for (const ButtonDef &b : buttons) {
        if (!b.key) {
            m_buttons.append(tbrMain->addSeparator());
            continue;
        }
        QAction *button = tbrMain->addAction(style()->standardIcon(b.picture), QString::fromLatin1(b.key));
        button->setObjectName(QString::fromLatin1(b.key));
        button->setToolTip(QString::fromLatin1(b.toolTip));
        button->setEnabled(b.enabled);
        m_buttons.append(button);
    }

    connect(tbrMain, &QToolBar::actionTriggered, this, &mdiMain::tbrMain_ButtonClick);

    // Placed by hand near the toolbar's right end, so that showing them moves no button.
    fraStatus = new QFrame(tbrMain);
    fraStatus->setObjectName(QStringLiteral("fraStatus"));
    fraStatus->setFrameShape(QFrame::NoFrame);
    fraStatus->setAttribute(Qt::WA_TransparentForMouseEvents);  // it lies over the buttons in a narrow window
    fraStatus->resize(px(1200), tbrMain->sizeHint().height());
    fraLoad = new QFrame(tbrMain);
    fraLoad->setObjectName(QStringLiteral("fraLoad"));
    fraLoad->setFrameShape(QFrame::NoFrame);
    pbLoad = new QProgressBar(fraLoad);
    pbLoad->setObjectName(QStringLiteral("pbLoad"));
    pbLoad->setTextVisible(false);
    fraLoad->resize(px(3000), tbrMain->sizeHint().height());
    pbLoad->setGeometry(0, px(60), fraLoad->width(), fraLoad->height() - px(120));
    fraLoad->hide();

    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    traMain = new TrayArea(this);
    traMain->setObjectName(QStringLiteral("traMain"));
    traMain->ReadProperties(windowIcon(), kProgramTitle, false);
    connect(traMain, &TrayArea::DblClick, this, &mdiMain::traMain_DblClick);

    sbStatus = statusBar();
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    const std::pair<const char *, const char *> panels[] = {
        {"sbServer", "Server: "}, {"sbMode", "Mode: "}, {"sbHost", "Host: "}};
    for (const auto &[key, text] : panels) {
        auto *panel = new QLabel(QString::fromLatin1(text), sbStatus);
        panel->setObjectName(QString::fromLatin1(key));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(200);
        sbStatus->addWidget(panel, 1);
        m_panels.append(panel);
    }
    CreateBuildMenu();
    FollowEngine();
}

// The child windows unload while the frame goes: they must find no main window to switch.
mdiMain::~mdiMain() { theWindow() = nullptr; }

void mdiMain::Form_Load()
{
    setWindowTitle(kProgramTitle);
    try {
        // The hour is empty only when the database could not answer and the program was ended.
        if (GetServerDateTime(2).isEmpty())
            return;
        if (!bolFileMode && bolAutoStart)
            mnuConnect_Click();
    } catch (const std::exception &e) {
        ReportCommunicationError(platform::describe(e), QStringLiteral("Cannot Access server date, kaya naman."));
    }
}

bool mdiMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

// Also after a modal window closed: a picker that found no active workstation leads the operator
// to the workstation screen.
void mdiMain::Form_Activate()
{
    if (!bolHasActiveWorkstation)
        showBuildWorkStation(true);
}

QLabel *mdiMain::Panel(const QString &key) const
{
    for (QLabel *panel : m_panels)
        if (panel->objectName() == key)
            return panel;
    return nullptr;
}

QAction *mdiMain::Button(const QString &key) const
{
    for (QAction *button : m_buttons)
        if (!button->isSeparator() && button->objectName() == key)
            return button;
    return nullptr;
}

void mdiMain::SetCommand(QAction *menu, const QString &button, bool enabled)
{
    menu->setEnabled(enabled);
    Button(button)->setEnabled(enabled);
}

void mdiMain::Install()
{
    setProgramFrame({[] { return instance().mdiArea(); }, []() -> QWidget * { return loaded(); }, &Main});
}

void mdiMain::FollowEngine()
{
    EngineSignals &engine = EngineSignals::instance();
    // While a poll handles an item, Disconnect and Exit wait.
    connect(&engine, &EngineSignals::passRunning, this, [this](bool running) {
        SetCommand(mnuDisconnect, QStringLiteral("Disconnect"), !running);
        SetCommand(mnuExit, QStringLiteral("Exit"), !running);
    });
    // In file mode the polls are the connection: Connect on the toolbar is done, the tray offered.
    connect(&engine, &EngineSignals::pollsStartedInFileMode, this, [this] {
        Button(QStringLiteral("Connect"))->setEnabled(false);
        SetCommand(mnuTray, QStringLiteral("Hide"), true);
    });
    connect(&engine, &EngineSignals::hideRequested, this, [this] { showMessageWindow(false); });
}

void mdiMain::tbrMain_ButtonClick(QAction *Button)
{
    const QString key = Button->objectName();
    if (key == QLatin1String("Connect"))
        mnuConnect_Click();
    else if (key == QLatin1String("Disconnect"))
        mnuDisconnect_Click();
    else if (key == QLatin1String("Messages"))
        mnuMsgWindow_Click();
    else if (key == QLatin1String("Logs"))
        mnuCommLog_Click();
    else if (key == QLatin1String("Hide"))
        mnuTray_Click();
    else if (key == QLatin1String("Exit"))
        mnuExit_Click();
}

void mdiMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fraStatus->move(qMax(0, width() - px(4590)), 0);
    fraLoad->move(qMax(0, tbrMain->width() - fraLoad->width() - px(120)), 0);
}

void mdiMain::mnuCommLog_Click()
{
    SetCommand(mnuCommLog, QStringLiteral("Logs"), false);
    SetCommand(mnuMsgWindow, QStringLiteral("Messages"), true);
    frmLogViewer::Show();
}

void mdiMain::mnuStartUp_Click() { frmControlPanel::ShowModal(this); }

// Without a notification area on the desktop the icon cannot be seen: the window then goes to
// the task bar instead, so the operator can always bring it back.
void mdiMain::mnuTray_Click()
{
    traMain->setVisible(true);
    if (platform::NotifyIcon::AreaAvailable())
        hide();
    else
        showMinimized();
}

void mdiMain::traMain_DblClick()
{
    traMain->setVisible(false);
    // Where the window waited on the task bar instead, it comes back from there too.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

#include "frmMain.h"

#include "LogInSettings.h"
#include "MaskedBox.h"
#include "frmChangePassword.h"
#include "modCurrentUser.h"
#include "modLogIn.h"

#include "platform/Connection.h"
#include "platform/DataProtection.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/StoredServer.h"
#include "platform/VbText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>
#include <QScreen>

using namespace platform;

namespace {
const QString kSuccess = QStringLiteral("SUCCESS");
const QString kTestTitle = QStringLiteral("Password");
const std::array<QString, 4> kServerKeys{QStringLiteral("Server"), QStringLiteral("Database"), QStringLiteral("User"),
                                         QStringLiteral("Password")};
constexpr int kServerPasswordBox = 3;

// 8895 by 2595 twips at 15 twips a pixel.
constexpr int kWidth = 593;
constexpr int kHeight = 173;

QString AccessWord()
{
    return GetSetting(kLibraryTitle, kSecuritySection, QStringLiteral("AccessWord"), QStringLiteral("TOBRIK"));
}

QPolygon outline(bool withServerPanel)
{
    if (withServerPanel)
        return QPolygon({{0, 0}, {0, 30}, {6, 50}, {17, 65}, {45, 85}, {45, 165}, {464, 165}, {464, 87},
                         {500, 115}, {650, 115}, {650, 0}, {530, 0}, {0, 0}});
    return QPolygon({{0, 0}, {0, 30}, {6, 50}, {17, 65}, {40, 85}, {465, 85}, {477, 100}, {500, 115},
                     {650, 115}, {650, 0}, {530, 0}, {0, 0}});
}

// A setting the window writes, a password in its protected form only; a store that cannot be
// written or a value that cannot be protected is reported, not raised out of a key or click
// handler.
void saveSetting(const QString &app, const QString &section, const QString &key, const QString &value,
                 bool password = false)
{
    try {
        SaveSetting(app, section, key, password ? protect(value) : value);
    } catch (const Error &e) {
        MsgBox(e.description(), vbCritical, kLibraryTitle);
    }
}

QLineEdit *box(QWidget *parent, const char *name, bool masked)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (masked)
        maskBox(edit);
    return edit;
}

QLabel *label(QWidget *parent, const QString &text, QWidget *buddy, const QRect &at)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setGeometry(at);
    return l;
}

// Letters typed into the box appear in capitals.
void upperCaseTyping(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
    });
}
} // namespace

frmMain::frmMain(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Pelmor Password"));
    setModal(true);
    buildControls();
    Form_Load();
}

void frmMain::buildControls()
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1F, 0x4E, 0x9C));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *lblHeader = new QLabel(QStringLiteral("Pelmor Password"), this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = lblHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 3);
    lblHeader->setFont(headerFont);
    lblHeader->setGeometry(50, 2, 260, 24);

    txtIDNumber = box(this, "txtIDNumber", false);
    txtIDNumber->setGeometry(180, 28, 150, 22);
    label(this, QStringLiteral("&Employee Number"), txtIDNumber, QRect(50, 28, 125, 22));
    txtPassword = box(this, "txtPassword", true);
    txtPassword->setGeometry(180, 55, 150, 22);
    label(this, QStringLiteral("&Password"), txtPassword, QRect(50, 55, 125, 22));

    const std::array<QString, 3> captions{QStringLiteral("E&nter"), QStringLiteral("E&xit"), QStringLiteral("&Server>>")};
    const std::array<QRect, 3> places{QRect(345, 28, 85, 24), QRect(345, 55, 85, 24), QRect(500, 88, 85, 24)};
    for (int i = 0; i < 3; ++i) {
        cmdMain[i] = new QPushButton(captions[i], this);
        cmdMain[i]->setObjectName(QStringLiteral("cmdMain%1").arg(i));
        cmdMain[i]->setGeometry(places[i]);
    }
    cmdMain[0]->setDefault(true);
    cmdMain[2]->setVisible(false);
    connect(cmdMain[0], &QPushButton::clicked, this, &frmMain::Enter);
    connect(cmdMain[1], &QPushButton::clicked, this, &frmMain::Exit);
    connect(cmdMain[2], &QPushButton::clicked, this, &frmMain::ToggleServerPanel);

    fraServer = new QWidget(this);
    fraServer->setObjectName(QStringLiteral("fraServer"));
    fraServer->setGeometry(45, 85, 420, 80);
    auto *lblServer = new QLabel(QStringLiteral("Log-In Server )))"), fraServer);
    lblServer->setGeometry(5, 2, 200, 20);
    const std::array<const char *, 4> names{"txtLogIn0", "txtLogIn1", "txtLogIn2", "txtLogIn3"};
    const std::array<QString, 4> labels{QStringLiteral("Ser&ver"), QStringLiteral("&Database"), QStringLiteral("&User"),
                                        QStringLiteral("P&assword")};
    for (int i = 0; i < 4; ++i) {
        txtLogIn[i] = box(fraServer, names[i], i == kServerPasswordBox);
        const int x = (i % 2) * 208;
        const int y = 26 + (i / 2) * 26;
        txtLogIn[i]->setGeometry(x + 68, y, 135, 22);
        label(fraServer, labels[i], txtLogIn[i], QRect(x + 5, y, 62, 22));
    }
    txtLogIn[0]->setText(QStringLiteral("(LOCAL)"));
    txtLogIn[1]->setText(QStringLiteral("PASSWORD"));
    upperCaseTyping(txtLogIn[0]);
    upperCaseTyping(txtLogIn[1]);
    cmdConnect = new QPushButton(QStringLiteral("Test Connection"), fraServer);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setGeometry(276, 1, 135, 22);
    connect(cmdConnect, &QPushButton::clicked, this, &frmMain::cmdConnect_Click);
    fraServer->setVisible(false);

    setTabOrder(txtIDNumber, txtPassword);
    setTabOrder(txtPassword, cmdMain[0]);
    setTabOrder(cmdMain[0], cmdMain[1]);
    txtIDNumber->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(txtPassword, &QLineEdit::textChanged, this, &frmMain::txtPassword_Change);
}

void frmMain::Form_Load()
{
    for (int i = 0; i < 4; ++i)
        m_storedServer[i] = GetSetting(kServerSettingsApp, kServerSettingsSection, kServerKeys[i]);
    // A password kept in the clear by an earlier installation is used as it stands and stored
    // protected at the next save.
    const QString storedPassword = m_storedServer[kServerPasswordBox];
    m_storedServer[kServerPasswordBox] = unprotect(storedPassword);
    m_storedPasswordInClear = !storedPassword.isEmpty() && m_storedServer[kServerPasswordBox] == storedPassword;

    for (int i : {0, 1, kServerPasswordBox})
        if (!m_storedServer[i].isEmpty())
            txtLogIn[i]->setText(m_storedServer[i]);
    txtLogIn[2]->setText(m_storedServer[2].isEmpty() ? Get_WindowsUser().toLower() : m_storedServer[2]);

    m_silent = m_tested = m_panelShown = m_loggedIn = false;
    Session().connected = false;
    m_failures = 0;
    TrimForm(false);

    txtIDNumber->setText(GetSetting(kLibraryTitle, kRememberedSection, kRememberedEmployee));
    txtPassword->setText(unprotect(GetSetting(kLibraryTitle, kRememberedSection, kRememberedPassword)));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    // Pressed once, after the window is on screen; later activations (a message box closing)
    // must not start another attempt.
    m_activated = true;
    QMetaObject::invokeMethod(this, &frmMain::Enter, Qt::QueuedConnection);
}

void frmMain::TrimForm(bool booShowServer)
{
    setMask(QRegion(outline(booShowServer), Qt::OddEvenFill));
    cmdMain[2]->setText(m_panelShown ? QStringLiteral("<<&Server") : QStringLiteral("&Server>>"));
    update();
}

platform::ServerSettings frmMain::BoxSettings() const
{
    // The connection layer's own values (provider, port, catalog, driver) come from the store, so
    // the database probe, which reads the same store, opens the same thing.
    ServerSettings settings = LoadStoredServerSettings();
    settings.server = txtLogIn[0]->text();
    settings.database = txtLogIn[1]->text();
    settings.user = txtLogIn[2]->text();
    settings.password = txtLogIn[3]->text();
    return settings;
}

bool frmMain::ConnectServer()
{
    try {
        Connection &cn = SharedConnection();
        if (cn.IsOpen())
            cn.Close();
        cn.Open(BoxSettings());
        Access();
        return true;
    } catch (const Error &e) {
        m_connectError = e.description();
        Session().connected = false;
        return false;
    }
}

void frmMain::CopyBoxesToSession()
{
    CurrentUserSession &s = Session();
    s.serverName = txtLogIn[0]->text();
    s.database = txtLogIn[1]->text();
    s.sqlUser = txtLogIn[2]->text();
    s.sqlPassword = txtLogIn[3]->text();
    s.pelmorPassword = txtPassword->text();
}

void frmMain::Access()
{
    CurrentUserSession &s = Session();
    s.employeeCode = txtIDNumber->text();
    s.password = txtPassword->text();
    if (Can_Access() != kSuccess)
        return;
    CopyBoxesToSession();
    s.connected = true;
    m_loggedIn = true;
}

void frmMain::cmdConnect_Click()
{
    for (;;) {
        if (ConnectServer()) {
            m_tested = true;
            if (m_silent)
                return;
            MsgBox(QStringLiteral("Connection Succeeded!"), vbInformation, kTestTitle);
            ToggleServerPanel();
            txtPassword->clear();
            txtIDNumber->setFocus();
            Save_Settings();
            return;
        }
        m_tested = false;
        const int answer = MsgBox(m_connectError + QStringLiteral(" Error Accessing Server, Connection was not established!"),
                                  vbCritical | vbRetryCancel, kTestTitle);
        if (answer != vbRetry)
            return;
    }
}

void frmMain::Enter()
{
    if (m_entering || m_closed)
        return;
    m_entering = true;
    CurrentUserSession &s = Session();
    s.employeeCode = txtIDNumber->text();
    s.password = txtPassword->text();

    m_silent = true;
    cmdConnect_Click();
    m_silent = false;
    if (!m_tested) {
        m_entering = false;
        return;
    }

    const QString result = Can_Access();
    if (result != kSuccess) {
        s.connected = false;
        ++m_failures;
        // A value the password procedures would cut is the one refusal the operator is told of.
        if (result == kUserIdTooLong || result == kPasswordTooLong)
            MsgBox(result, vbExclamation, kLibraryTitle);
        m_entering = false;
        if (m_failures >= 3)
            Unload();
        return;
    }

    CopyBoxesToSession();
    saveSetting(kLibraryTitle, kRememberedSection, kRememberedEmployee, txtIDNumber->text());
    saveSetting(kLibraryTitle, kRememberedSection, kRememberedPassword, txtPassword->text(), true);
    s.connected = true;
    m_loggedIn = true;
    m_entering = false;
    Unload();
}

void frmMain::Exit() { Unload(); }

void frmMain::ToggleServerPanel()
{
    m_panelShown = !m_panelShown;
    fraServer->setVisible(m_panelShown);
    TrimForm(m_panelShown);
    if (m_panelShown)
        txtLogIn[0]->setFocus();
}

void frmMain::Save_Settings()
{
    for (int i = 0; i < 4; ++i) {
        const QString text = txtLogIn[i]->text();
        const bool rewrite = i == kServerPasswordBox && m_storedPasswordInClear;
        if (text == m_storedServer[i] && !rewrite)
            continue;
        saveSetting(kServerSettingsApp, kServerSettingsSection, kServerKeys[i], text, i == kServerPasswordBox);
    }
}

void frmMain::ChangePassword()
{
    if (!ConnectServer()) {
        MsgBox(QStringLiteral("Invalid Connection Settings!"), vbCritical, kLibraryTitle);
        return;
    }
    m_tested = true;
    const QString employee = txtIDNumber->text();
    if (vb::Trim(employee).isEmpty())
        return;
    bool exists = false;
    try {
        exists = Employee_Exists(employee);
    } catch (const Error &e) {
        MsgBox(e.description(), vbCritical, kLibraryTitle);
        return;
    }
    if (!exists) {
        MsgBox(QStringLiteral("Invalid Employee ID."), vbExclamation, kLibraryTitle);
        return;
    }
    {
        frmChangePassword change(this);
        change.setUserID(employee);
        change.exec();
    }
    // Back in this window from another of the library: its activation presses Enter.
    Enter();
}

void frmMain::txtPassword_Change()
{
    if (txtPassword->text().toUpper() == QLatin1Char(' ') + AccessWord().toUpper())
        cmdMain[2]->setVisible(true);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != txtIDNumber && watched != txtPassword))
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Enter in either box moves to the other one while that is empty, else logs in.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QLineEdit *other = watched == txtIDNumber ? txtPassword : txtIDNumber;
        if (other->text().isEmpty())
            other->setFocus();
        else
            Enter();
        return true;
    }
    if (watched == txtIDNumber) {
        if (key != Qt::Key_Down)
            return false;
        txtPassword->setFocus();
        return true;
    }
    switch (key) {
    case Qt::Key_Up: txtIDNumber->setFocus(); return true;
    case Qt::Key_Down: cmdMain[0]->setFocus(); return true;
    case Qt::Key_F12: ChangePassword(); return true;
    default: return false;
    }
}

bool frmMain::Form_QueryUnload()
{
    CurrentUserSession &s = Session();
    if (!m_loggedIn) {
        s.connected = false;
        if (s.hwndParentForm != 0)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != this && static_cast<int>(w->internalWinId()) == s.hwndParentForm)
                    w->showMinimized();
        return false;
    }
    bool cancel = false;
    if (Save_LogIn() != kSuccess) {
        MsgBox(QStringLiteral("Unable to Save User LogIn!"), vbCritical, QStringLiteral("LogIn Save Error"));
        cancel = true;
    }
    s.connected = true;
    Save_Settings();
    return cancel;
}

void frmMain::Unload()
{
    if (m_closed || Form_QueryUnload())
        return;
    m_closed = true;
    done(QDialog::Rejected);
}

void frmMain::reject() { Unload(); }

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Unload();
}

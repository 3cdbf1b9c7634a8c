#include "frmChangePassword.h"

#include "Encryption.h"
#include "LogInSettings.h"
#include "MaskedBox.h"
#include "modLogIn.h"

#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/VbText.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace platform;

namespace {
QLineEdit *maskedBox(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    maskBox(edit);
    return edit;
}

void say(const QString &text, int style) { MsgBox(text, style, kLibraryTitle); }
} // namespace

frmChangePassword::frmChangePassword(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change User Password"));
    setModal(true);
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    // 6615 by 3465 twips at 15 twips a pixel.
    setFixedSize(441, 231);

    lblUserID = new QLabel(this);
    lblUserID->setObjectName(QStringLiteral("lblUserID"));
    lblUserName = new QLabel(this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    txtOldPassword = maskedBox(this, "txtOldPassword");
    txtNewPassword = maskedBox(this, "txtNewPassword");
    txtConfirmPassword = maskedBox(this, "txtConfirmPassword");
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), lblUserID);
    form->addRow(QStringLiteral("User Name"), lblUserName);
    form->addRow(QStringLiteral("&Old Password"), txtOldPassword);
    form->addRow(QStringLiteral("&New Password"), txtNewPassword);
    form->addRow(QStringLiteral("&Confirm Password"), txtConfirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmChangePassword::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the confirmation box saves once: swallowed here, it does not also reach the
    // dialog's default button.
    txtConfirmPassword->installEventFilter(this);
}

bool frmChangePassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtConfirmPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSave_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmChangePassword::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmChangePassword::Form_Load()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    lblUserID->setText(m_userId);
    try {
        lblUserName->setText(Employee_Name(m_userId));
    } catch (const Error &e) {
        say(e.description(), vbCritical);
    }
}

void frmChangePassword::cmdSave_Click()
{
    const QString oldPassword = txtOldPassword->text();
    const QString newPassword = txtNewPassword->text();
    const QString confirmPassword = txtConfirmPassword->text();
    if (vb::Trim(oldPassword).isEmpty())
        return say(QStringLiteral("Old Password required."), vbInformation);
    if (vb::Trim(newPassword).isEmpty())
        return say(QStringLiteral("New Password required."), vbInformation);
    if (vb::Trim(confirmPassword).isEmpty())
        return say(QStringLiteral("Confirm Password required."), vbInformation);
    try {
        if (!Check_Password(lblUserID->text(), oldPassword))
            return say(QStringLiteral("Old Password is invalid."), vbCritical);
        if (newPassword != confirmPassword)
            return say(QStringLiteral("Confirm Password should be the same with New Password."), vbInformation);
        if (newPassword.size() > kMaxPasswordLength)
            return say(kPasswordTooLong, vbExclamation);
        Change_Password(lblUserID->text(), Crypt_Text(QStringLiteral("E"), CipherKey(), newPassword));
    } catch (const Error &e) {
        return say(e.description(), vbCritical);
    }
    accept();
}

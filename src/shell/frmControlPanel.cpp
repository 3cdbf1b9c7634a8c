#include "frmControlPanel.h"

#include "core/ConnectionError.h"
#include "core/ProgramSettings.h"
#include "core/modFiles.h"

#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/FolderBrowser.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/StartProgram.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include <iterator>

namespace {

QString flagText(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

void reportFailure(const QString &text, QWidget *owner)
{
    WriteErrorLog(text);
    platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation, kProgramTitle, owner);
}

// The settings file whole or not at all: a watchdog that reads it meanwhile sees the old file or
// the new one. A path the code page cannot hold is written in UTF-8 behind a byte-order mark,
// which the watchdog reads as well; in the code page it would name another program.
void writeWholeFile(const QString &path, const QString &text)
{
    QByteArray bytes = platform::toAnsi(text);
    if (platform::fromAnsi(bytes) != text)
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // Unbuffered: a buffered write that the disk cuts short at commit() is still reported as done,
    // and the cut file renamed into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw platform::Error(platform::err::FileIO, reason);
    }
}
} // namespace

frmControlPanel::frmControlPanel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Control Panel"));
    setModal(true);

    auto check = [this](QCheckBox *&box, const char *name, const char *caption) {
        box = new QCheckBox(QString::fromLatin1(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto edit = [this](QLineEdit *&box, const char *name) {
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto button = [this](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto label = [](const char *caption) {
        auto *l = new QLabel(QString::fromLatin1(caption));
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    // Start-up and alarm.
    auto *general = new QVBoxLayout;
    general->addWidget(check(chkAutoStart, "chkAutoStart", "Enable Automatic Start Up"));
    general->addWidget(button(cmdWatchDog, "cmdWatchDog", "Start Watchdog program"), 0, Qt::AlignLeft);
    // The button comes and goes with the box; the panel keeps its place.
    QSizePolicy keepPlace = cmdWatchDog->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    cmdWatchDog->setSizePolicy(keepPlace);
    general->addWidget(check(chkAlarm, "chkAlarm", "Enable Alarm"));
    general->addWidget(check(chkAutoReconnect, "chkAutoReconnect", "Auto-reconnect on disconnection from server"));
    general->addStretch();

    fraMode = new QGroupBox(QStringLiteral("Communication Mode"), this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    optLAN = new QRadioButton(QStringLiteral("Socket"), fraMode);
    optLAN->setObjectName(QStringLiteral("optLAN"));
    optFB = new QRadioButton(QStringLiteral("File Transfer"), fraMode);
    optFB->setObjectName(QStringLiteral("optFB"));
    auto *modeLayout = new QVBoxLayout(fraMode);
    modeLayout->addWidget(optLAN);
    modeLayout->addWidget(optFB);

    auto *fraHost = new QGroupBox(QStringLiteral("Host"), this);
    fraHost->setObjectName(QStringLiteral("fraHost"));
    auto *hostLayout = new QFormLayout(fraHost);
    hostLayout->addRow(label("LIS"), edit(txtHostName, "txtHostName"));
    hostLayout->addRow(label("Host IP"), edit(txtHostIP, "txtHostIP"));
    hostLayout->addRow(label("Request Port"), edit(txtRequestPort, "txtRequestPort"));
    hostLayout->addRow(label("Result Port"), edit(txtResultPort, "txtResultPort"));

    // Folders.
    auto *fraDirectory = new QGroupBox(QStringLiteral("HL7 Directory"), this);
    fraDirectory->setObjectName(QStringLiteral("fraDirectory"));
    auto *directoryLayout = new QGridLayout(fraDirectory);
    directoryLayout->addWidget(label("Outbound"), 0, 0);
    directoryLayout->addWidget(edit(txtRequests, "txtRequests"), 0, 1);
    directoryLayout->addWidget(button(cmdBrowseOut, "cmdBrowseOut", "..."), 0, 2);
    directoryLayout->addWidget(label("Inbound"), 1, 0);
    directoryLayout->addWidget(edit(txtResults, "txtResults"), 1, 1);
    directoryLayout->addWidget(button(cmdBrowseIn, "cmdBrowseIn", "..."), 1, 2);
    directoryLayout->addWidget(check(chkMoveFile, "chkMoveFile", "Move HL7 Result Files"), 2, 0, 1, 3);
    fraMove = new QGroupBox(this);
    fraMove->setObjectName(QStringLiteral("fraMove"));
    auto *moveLayout = new QHBoxLayout(fraMove);
    moveLayout->addWidget(edit(txtMoveDir, "txtMoveDir"));
    moveLayout->addWidget(button(cmdBrowseMove, "cmdBrowseMove", "..."));
    directoryLayout->addWidget(fraMove, 3, 0, 1, 3);
    for (QPushButton *browse : {cmdBrowseOut, cmdBrowseIn, cmdBrowseMove})
        browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    txtRequests->setMinimumWidth(320);

    // Segment switches.
    auto *switches = new QGridLayout;
    const std::pair<QCheckBox **, std::pair<const char *, const char *>> boxes[] = {
        {&chkMultiOrder, {"chkMultiOrder", "Multiple orders in one OBR (separated by tilde (~))"}},
        {&chkPV1, {"chkPV1", "Send PV1 Segment"}},
        {&chkNumericMsgControlId, {"chkNumericMsgControlId", "Use Numeric Message Control ID"}},
        {&chkMultiORC, {"chkMultiORC", "Multiple ORC"}},
        {&chkUseNTE, {"chkUseNTE", "Use NTE in Order"}},
        {&chkSPM, {"chkSPM", "Send SPM Segment"}},
        {&chkCancelled, {"chkCancelled", "Include Cancelled Requests"}},
        {&chkUseLISCode, {"chkUseLISCode", "Use LIS Test Code"}},
        {&chkEVN, {"chkEVN", "Send EVN Segment"}},
        {&chkOBRTestName, {"chkOBRTestName", "Include Test Name in OBR"}},
    };
    int n = 0;
    for (const auto &[box, names] : boxes) {
        switches->addWidget(check(*box, names.first, names.second), n / 2, n % 2);
        ++n;
    }

    // Message fields.
    auto *fraMessage = new QGroupBox(QStringLiteral("HL7 Message Configuration"), this);
    fraMessage->setObjectName(QStringLiteral("fraMessage"));
    auto *messageLayout = new QGridLayout(fraMessage);
    const std::pair<QLineEdit **, std::pair<const char *, const char *>> fields[] = {
        {&txtPIDPxName, {"txtPIDPxName", "Patient Name (PID.5)"}},
        {&txtHL7Version, {"txtHL7Version", "HL7 Version (MSH.12)"}},
        {&txtMsgType, {"txtMsgType", "Message Type For Order (MSH.9)"}},
        {&txtMsgTypeACK, {"txtMsgTypeACK", "Message Type For ACK (MSH.9)"}},
        {&txtOrderControl, {"txtOrderControl", "Order Control (ORC.1)"}},
        {&txtMSHAppAckType, {"txtMSHAppAckType", "Application Acknowledgement Type (MSH.16)"}},
        {&txtMSHAccAckType, {"txtMSHAccAckType", "Accept Acknowledgement Type (MSH.15)"}},
        {&txtOBRActionCode, {"txtOBRActionCode", "Specimen Action Code (OBR.11)"}},
        {&txtPV1Location, {"txtPV1Location", "PV1 Location (PV1.3)"}},
        {&txtPIDPatientId, {"txtPIDPatientId", "Patient Id (PID.3)"}},
        {&txtORCOrderStatus, {"txtORCOrderStatus", "Order Status (ORC.5)"}},
        {&txtOBRPlacerOrdNum, {"txtOBRPlacerOrdNum", "Placer Order No. (OBR.2)"}},
        {&txtOBRUniversalServiceId, {"txtOBRUniversalServiceId", "Universal Service Id (OBR.4)"}},
        {&txtORCFillerOrdNum, {"txtORCFillerOrdNum", "Filler Order No. (ORC.3)"}},
        {&txtORCEntererLoc, {"txtORCEntererLoc", "Enterer's Location (ORC.13)"}},
        {&txtOBRSpecimenSource, {"txtOBRSpecimenSource", "Specimen Source (OBR.15)"}},
        {&txtOBRSpecimenReceivedDT, {"txtOBRSpecimenReceivedDT", "Specimen Received Date and Time (OBR.14)"}},
        {&txtOBROrderingProvider, {"txtOBROrderingProvider", "Ordering Provider (OBR.16)"}},
        {&txtORCOrderingProvider, {"txtORCOrderingProvider", "Ordering Provider (ORC.12)"}},
    };
    const int half = (std::size(fields) + 1) / 2;
    n = 0;
    for (const auto &[box, names] : fields) {
        const int column = n / half * 2;
        messageLayout->addWidget(label(names.second), n % half, column);
        messageLayout->addWidget(edit(*box, names.first), n % half, column + 1);
        ++n;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(cmdApply, "cmdApply", "&Apply"));
    buttons->addWidget(button(cmdCancel, "cmdCancel", "&Cancel"));

    auto *top = new QHBoxLayout;
    top->addLayout(general, 1);
    top->addWidget(fraMode);
    top->addWidget(fraHost, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(fraDirectory, 1);
    middle->addLayout(switches, 1);
    auto *form = new QVBoxLayout(this);
    form->addLayout(top);
    form->addLayout(middle);
    form->addWidget(fraMessage);
    form->addLayout(buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);

    // In the order Apply saves them.
    m_bindings = {
        {"StartUp", "AutoStart", chkAutoStart},
        {"Connection", "ConnectionMode", optFB},
        {"Directory", "Requests", txtRequests},
        {"Directory", "Results", txtResults},
        {"Directory", "MoveFile", chkMoveFile},
        {"Alarm", "Enable", chkAlarm},
        {"Directory", "MoveFileDir", txtMoveDir},
        {"StartUp", "AutoReconnect", chkAutoReconnect},
        {"Connection", "LISId", txtHostName},
        {"OBR", "MultiOrder", chkMultiOrder},
        {"PV1", "Active", chkPV1},
        {"PV1", "Location", txtPV1Location},
        {"MSH", "NumericMessageControlId", chkNumericMsgControlId},
        {"PID", "PxName", txtPIDPxName},
        {"MSH", "HL7Version", txtHL7Version},
        {"MSH", "MessageType", txtMsgType},
        {"MSH", "MessageTypeACK", txtMsgTypeACK},
        {"Connection", "ResultPort", txtResultPort},
        {"Connection", "RequestPort", txtRequestPort},
        {"Connection", "HostIP", txtHostIP},
        {"ORC", "OrderControl", txtOrderControl},
        {"ORC", "MultiORC", chkMultiORC},
        {"SPM", "Active", chkSPM},
        {"MSH", "AppAckType", txtMSHAppAckType},
        {"MSH", "AccAckType", txtMSHAccAckType},
        {"OBR", "SpecimenActionCode", txtOBRActionCode},
        {"OBR", "TestName", chkOBRTestName},
        {"Connection", "UseLISCode", chkUseLISCode},
        {"EVN", "Active", chkEVN},
        {"PID", "PatientId", txtPIDPatientId},
        {"ORC", "OrderStatus", txtORCOrderStatus},
        {"OBR", "PlacerOrdNum", txtOBRPlacerOrdNum},
        {"OBR", "UniversalServiceId", txtOBRUniversalServiceId},
        {"ORC", "FillerOrdNum", txtORCFillerOrdNum},
        {"ORC", "EntererLocation", txtORCEntererLoc},
        {"OBR", "SpecimenSource", txtOBRSpecimenSource},
        {"OBR", "SpecimenReceivedDT", txtOBRSpecimenReceivedDT},
        {"OBR", "OrderingProvider", txtOBROrderingProvider},
        {"ORC", "OrderingProvider", txtORCOrderingProvider},
        {"NTE", "UseNTE", chkUseNTE},
        {"ORC", "PassCancelled", chkCancelled},
    };

    connect(chkAutoStart, &QCheckBox::toggled, this, &frmControlPanel::chkAutoStart_Click);
    connect(chkMoveFile, &QCheckBox::toggled, this, &frmControlPanel::chkMoveFile_Click);
    connect(cmdBrowseOut, &QPushButton::clicked, this, [this] { cmdBrowse_Click(txtRequests); });
    connect(cmdBrowseIn, &QPushButton::clicked, this, [this] { cmdBrowse_Click(txtResults); });
    connect(cmdBrowseMove, &QPushButton::clicked, this, [this] { cmdBrowse_Click(txtMoveDir); });
    connect(cmdApply, &QPushButton::clicked, this, &frmControlPanel::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmControlPanel::cmdCancel_Click);
    connect(cmdWatchDog, &QPushButton::clicked, this, &frmControlPanel::cmdWatchDog_Click);

    Form_Load();
}

frmControlPanel::~frmControlPanel() = default;

void frmControlPanel::ShowModal(QWidget *owner)
{
    frmControlPanel panel(owner);
    panel.exec();
}

void frmControlPanel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// Every control shows its stored setting, with the defaults and readings Main uses, so a box is
// ticked exactly when the program takes the setting as set. A text that Main could not read
// leaves its box cleared; Apply then stores "0" in its place.
void frmControlPanel::Form_Load()
{
    chkAutoStart_Click();
    chkMoveFile_Click();
    for (const Binding &b : m_bindings) {
        const ProgramSettings::Row *row = ProgramSettings::Find(QString::fromLatin1(b.section), QString::fromLatin1(b.key));
        Q_ASSERT(row);
        const QString text = ProgramSettings::StoredText(*row);
        if (auto *box = qobject_cast<QLineEdit *>(b.control)) {
            box->setText(text);
            continue;
        }
        bool set = false;
        try {
            set = row->kind == ProgramSettings::Kind::FlagByNumber ? ProgramSettings::ToFlagByNumber(text, *row)
                                                                   : ProgramSettings::ToFlag(text, *row);
        } catch (const platform::Error &) {
            set = false;
        }
        if (b.control == optFB)
            (set ? optFB : optLAN)->setChecked(true);
        else
            static_cast<QCheckBox *>(b.control)->setChecked(set);
    }
}

QString frmControlPanel::ControlText(const Binding &b) const
{
    if (b.control == optFB)
        return optFB->isChecked() ? QStringLiteral("-1") : QStringLiteral("0");
    if (auto *box = qobject_cast<QLineEdit *>(b.control))
        return box->text();
    return flagText(static_cast<QCheckBox *>(b.control)->isChecked());
}

void frmControlPanel::chkAutoStart_Click() { cmdWatchDog->setVisible(chkAutoStart->isChecked()); }

void frmControlPanel::chkMoveFile_Click() { fraMove->setEnabled(chkMoveFile->isChecked()); }

void frmControlPanel::cmdBrowse_Click(QLineEdit *box)
{
    if (const std::optional<QString> folder = platform::BrowseForFolder(this, QStringLiteral("Select a Folder"), box->text()))
        box->setText(*folder);
}

void frmControlPanel::cmdApply_Click()
{
    QList<platform::Setting> settings;
    for (const Binding &b : m_bindings)
        settings.append({QString::fromLatin1(b.section), QString::fromLatin1(b.key), ControlText(b)});
    try {
        // All or nothing: a failure half-way must not leave some keys new and the rest old.
        platform::SaveSettings(kProgramTitle, settings);
    } catch (const platform::Error &e) {
        // The panel stays open with what was typed, so the operator can try again.
        reportFailure(QStringLiteral("The settings could not be saved: ") + e.description(), this);
        return;
    }
    bolMultiOrder = chkMultiOrder->isChecked();
    bolSendPV1 = chkPV1->isChecked();
    strLISId = txtHostName->text();
    bolNumericMsgCtrlId = chkNumericMsgControlId->isChecked();
    bolUseNTE = chkUseNTE->isChecked();
    bolPassCancelled = chkCancelled->isChecked();
    platform::MsgBox(QStringLiteral("Restart the program for the changes to take effect."),
                     platform::vbOKOnly | platform::vbInformation, kProgramTitle, this);
    accept();
}

void frmControlPanel::cmdCancel_Click() { reject(); }

QString frmControlPanel::WatchdogPath() { return platform::programFolder() + QStringLiteral("/lazarix"); }

QString frmControlPanel::WatchdogSettingsPath() { return platform::programFolder() + QStringLiteral("/settings.ini"); }

QString frmControlPanel::WatchdogSettingsText(const QString &programPath)
{
    const QStringList lines = {
        QStringLiteral("[general]"),
        QStringLiteral("RestartGracePeriod = 5"),
        QStringLiteral("Autorun = 1"),
        QStringLiteral("[Application0]"),
        QStringLiteral("FileName=") + programPath,
        QStringLiteral("Enabled = 1"),
        QStringLiteral("Command = \"") + programPath + QLatin1Char('"'),
        QStringLiteral("CommandEnabled = 1 "),
        QStringLiteral("CrashNotResponding = 0 "),
        QStringLiteral("CrashNotRunning = 1 "),
        QStringLiteral("KillIfHanged = 1 "),
        QStringLiteral("DelayEnabled = 0 "),
        QStringLiteral("CrashDelay = 0 "),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void frmControlPanel::cmdWatchDog_Click()
{
    const QString watchdog = WatchdogPath();
    if (!FileExists(watchdog)) {
        platform::MsgBox(QStringLiteral("Watchdog program (Lazarix.exe) does not exists. Make sure it is located in the same directory."),
                         platform::vbOKOnly | platform::vbExclamation, kProgramTitle, this);
        return;
    }
    const QString settingsFile = WatchdogSettingsPath();
    try {
        writeWholeFile(settingsFile, WatchdogSettingsText(platform::programFolder() + QLatin1Char('/')
                                                          + platform::programFileName()));
    } catch (const platform::Error &e) {
        reportFailure(QStringLiteral("The watchdog settings file %1 could not be written: %2").arg(settingsFile, e.description()),
                      this);
        return;
    }
    QString reason;
    if (!platform::StartProgram(watchdog, {}, &reason))
        reportFailure(QStringLiteral("The watchdog program %1 could not be started: %2").arg(watchdog, reason), this);
}

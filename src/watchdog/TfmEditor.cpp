#include "watchdog/TfmEditor.h"

#include "watchdog/TLzxApplication.h"
#include "watchdog/TfmProcesses.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

TfmEditor::TfmEditor(TfmProcesses *picker, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_picker(picker)
{
    setFixedSize(484, 363);

    auto *monitor = new QGroupBox(QStringLiteral("Monitor this application"), this);
    edFilename = new QLineEdit(monitor);
    Button1 = new QPushButton(QStringLiteral("Select a running application..."), monitor);
    Button2 = new QPushButton(QStringLiteral("Select a file..."), monitor);
    auto *monitorLayout = new QGridLayout(monitor);
    monitorLayout->addWidget(edFilename, 0, 0, 1, 2);
    monitorLayout->addWidget(Button1, 1, 0);
    monitorLayout->addWidget(Button2, 1, 1);

    auto *assume = new QGroupBox(QStringLiteral("Assume it has crashed or hanged when..."), this);
    cbCrashNotResponding = new QCheckBox(QStringLiteral("It's not responding to Windows messages"), assume);
    cbCrashNotRunning = new QCheckBox(QStringLiteral("It isn't running "), assume);
    cbDelayEnabled = new QCheckBox(QStringLiteral("Wait"), assume);
    edRestartDelay = new QLineEdit(assume);
    // Nine digits always fit the 32-bit delay.
    edRestartDelay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    edRestartDelay->setAlignment(Qt::AlignRight);
    edRestartDelay->setMaximumWidth(80);
    auto *delayRow = new QHBoxLayout;
    delayRow->addWidget(cbDelayEnabled);
    delayRow->addWidget(edRestartDelay);
    delayRow->addWidget(new QLabel(QStringLiteral("seconds and double-check"), assume));
    delayRow->addStretch();
    auto *assumeLayout = new QVBoxLayout(assume);
    assumeLayout->addWidget(cbCrashNotResponding);
    assumeLayout->addWidget(cbCrashNotRunning);
    assumeLayout->addLayout(delayRow);

    auto *after = new QGroupBox(QStringLiteral("After a crash"), this);
    cbKillIfHanged = new QCheckBox(QStringLiteral("Kill the process (if still running)"), after);
    cbCommandEnabled = new QCheckBox(QStringLiteral("Execute a command :"), after);
    edCommand = new QLineEdit(after);
    auto *afterLayout = new QVBoxLayout(after);
    afterLayout->addWidget(cbKillIfHanged);
    afterLayout->addWidget(cbCommandEnabled);
    afterLayout->addWidget(edCommand);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(monitor);
    layout->addWidget(assume);
    layout->addWidget(after);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TfmEditor::okClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TfmEditor::selectRunningApplication);
    connect(Button2, &QPushButton::clicked, this, &TfmEditor::selectFile);
    connect(cbDelayEnabled, &QCheckBox::toggled, this, &TfmEditor::updateEnabled);
    connect(cbCommandEnabled, &QCheckBox::toggled, this, &TfmEditor::updateEnabled);

    edFilename->clear();
    edCommand->clear();
}

void TfmEditor::showEvent(QShowEvent *event)
{
    // Only opening fills the controls; a restore after the desktop minimised the dialog comes
    // as a spontaneous show and keeps what the operator typed.
    if (AppRecord && !event->spontaneous()) {
        edFilename->setText(AppRecord->FileName);
        cbCrashNotResponding->setChecked(AppRecord->CrashNotResponding);
        cbCrashNotRunning->setChecked(AppRecord->CrashNotRunning);
        cbDelayEnabled->setChecked(AppRecord->DelayEnabled);
        edRestartDelay->setText(QString::number(AppRecord->CrashDelay));
        cbKillIfHanged->setChecked(AppRecord->KillIfHanged);
        cbCommandEnabled->setChecked(AppRecord->CommandEnabled);
        edCommand->setText(AppRecord->Command);
    }
    updateEnabled();
    QDialog::showEvent(event);
}

void TfmEditor::updateEnabled()
{
    edRestartDelay->setEnabled(cbDelayEnabled->isChecked());
    edCommand->setEnabled(cbCommandEnabled->isChecked());
}

bool TfmEditor::refuse(QLineEdit *box, const QString &text)
{
    QMessageBox::critical(this, QStringLiteral("Error"), text, QMessageBox::Ok);
    box->setFocus();
    return false;
}

void TfmEditor::okClick()
{
    const auto hasLineBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    // The settings file trims every value it reads, so the record holds what it will give back.
    const QString fileName = edFilename->text().trimmed();
    const QString command = edCommand->text().trimmed();
    // A line break would end the value in the settings file and break the file.
    if (fileName.size() < 5 || hasLineBreak(fileName)) {
        refuse(edFilename, QStringLiteral("Please enter a valid filename!"));
        return;
    }
    if (hasLineBreak(command)) {
        refuse(edCommand, QStringLiteral("Please enter a command without line breaks!"));
        return;
    }
    if (AppRecord) {
        AppRecord->FileName = fileName;
        AppRecord->Command = command;
        AppRecord->CrashNotRunning = cbCrashNotRunning->isChecked();
        AppRecord->CrashNotResponding = cbCrashNotResponding->isChecked();
        AppRecord->DelayEnabled = cbDelayEnabled->isChecked();
        AppRecord->CrashDelay = edRestartDelay->text().toInt();  // empty is 0
        AppRecord->CommandEnabled = cbCommandEnabled->isChecked();
        AppRecord->KillIfHanged = cbKillIfHanged->isChecked();
    }
    accept();
}

void TfmEditor::TakeFile(const QString &path)
{
    const QString command = edCommand->text();
    if (command.isEmpty() || command == QLatin1Char('"') + edFilename->text() + QLatin1Char('"'))
        edCommand->setText(QLatin1Char('"') + path + QLatin1Char('"'));
    edFilename->setText(path);
}

void TfmEditor::selectRunningApplication()
{
    if (!m_picker)
        return;
    if (m_picker->exec() == QDialog::Accepted && !m_picker->SelectedFile.isEmpty())
        TakeFile(m_picker->SelectedFile);
}

void TfmEditor::selectFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select an application file..."), QString(),
                                                      QStringLiteral("Applications (*.exe);;All files (*)"));
    if (!file.isEmpty())
        TakeFile(QFileInfo(file).absoluteFilePath());
}

#pragma once

#include <QDialog>

struct TLzxApplication;
class TfmProcesses;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Edits one monitored application; the caller sets the caption and AppRecord.
class TfmEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfmEditor(TfmProcesses *picker, QWidget *parent = nullptr);

    TLzxApplication *AppRecord = nullptr;

    QLineEdit *edFilename;
    QPushButton *Button1;  // "Select a running application..."
    QPushButton *Button2;  // "Select a file..."
    QCheckBox *cbCrashNotResponding;
    QCheckBox *cbCrashNotRunning;
    QCheckBox *cbDelayEnabled;
    QLineEdit *edRestartDelay;
    QCheckBox *cbKillIfHanged;
    QCheckBox *cbCommandEnabled;
    QLineEdit *edCommand;
    QPushButton *BitBtn1;  // OK
    QPushButton *BitBtn2;  // Cancel

    // Takes a chosen executable into the file name box, and into the command box while that
    // is empty or still runs the previous file.
    void TakeFile(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void okClick();
    void selectRunningApplication();
    void selectFile();
    void updateEnabled();
    bool refuse(QLineEdit *box, const QString &text);

    TfmProcesses *m_picker;
};

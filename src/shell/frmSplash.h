#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

// The splash: shown by Main on the first run; its Load loads the main window and gives it the
// version caption, and its timer closes it a second later and shows the main window.
class frmSplash : public QDialog {
    Q_OBJECT

public:
    frmSplash();
    ~frmSplash() override;

    QLabel *lblVersion = nullptr;
    QTimer *tmrLoad = nullptr;

    // "Quorvel " and the major, minor and revision numbers as plain decimals ("3.01.0292" reads
    // "Quorvel 3.1.292").
    static QString VersionText(const QString &major, const QString &minor, const QString &revision);
    // The running program's version text.
    static QString VersionText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Form_Load();
    void tmrLoad_Timer();
};

#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The watchdog's general settings: autorun and the grace period between restarts.
class TfmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TfmSettings(QWidget *parent = nullptr);
    QCheckBox *cbAutorun;
    QLineEdit *edGracePeriod;  // digits only
};

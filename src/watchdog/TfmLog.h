#pragma once

#include <QWidget>

class QPlainTextEdit;

// The activity log: kept in memory for the life of the process, never written to disk.
class TfmLog : public QWidget {
    Q_OBJECT
public:
    explicit TfmLog(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
};

#pragma once

#include "core/ActivityWindow.h"

#include <QList>
#include <QString>
#include <QStringList>

// An activity window for tests of the core: it records what the program shows and switches, and
// is the process's activity window while it lives.
class ActivityRecorder final : public ActivityWindow {
public:
    ActivityRecorder() { setActivityWindowFactory([this]() -> ActivityWindow * { return this; }); }
    ~ActivityRecorder() override { setActivityWindowFactory({}); }
    ActivityRecorder(const ActivityRecorder &) = delete;
    ActivityRecorder &operator=(const ActivityRecorder &) = delete;

    // Every line as source followed by message.
    QStringList lines;
    bool alarm = false;
    bool warning = false;
    bool reconnectTimer = false;
    int loads = 0;
    QStringList tagged;
    QStringList resent;

    void Load() override { ++loads; }
    void DisplayMessage(const QString &source, const QString &message) override { lines.append(source + message); }
    void SetAlarm(bool on) override { alarm = on; }
    void Show_Warning_Symbol(bool show) override { warning = show; }
    void StartReconnectServer() override { reconnectTimer = true; }
    void TagOrder(const QString &msgCtrlId) override { tagged.append(msgCtrlId); }
    void ResendOrder(const QString &msgCtrlId) override { resent.append(msgCtrlId); }
};

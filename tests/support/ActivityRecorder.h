#pragma once

#include "core/ActivityWindow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An activity window for tests: it records what the program shows and switches, and is the
// process's activity window while it lives.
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
    int warnings = 0;  // how often the warning picture was raised
    QStringList tagged;
    QStringList resent;
    // Runs inside TagOrder ("tag") and ResendOrder ("resend"), as the engine's follow-up would.
    std::function<void(const QString &kind, const QString &id)> onFollowUp;

    // Forget what was recorded (the follow-up stays).
    void clear()
    {
        lines.clear();
        alarm = warning = reconnectTimer = false;
        loads = warnings = 0;
        tagged.clear();
        resent.clear();
    }

    void Load() override { ++loads; }
    void DisplayMessage(const QString &source, const QString &message) override { lines.append(source + message); }
    void SetAlarm(bool on) override { alarm = on; }
    void Show_Warning_Symbol(bool show) override
    {
        warning = show;
        warnings += show ? 1 : 0;
    }
    void StartReconnectServer() override { reconnectTimer = true; }
    // The follow-up of an acknowledgement, as result storage is handed it by the engine.
    void TagOrder(const QString &msgCtrlId)
    {
        tagged.append(msgCtrlId);
        if (onFollowUp)
            onFollowUp(QStringLiteral("tag"), msgCtrlId);
    }
    void ResendOrder(const QString &msgCtrlId)
    {
        resent.append(msgCtrlId);
        if (onFollowUp)
            onFollowUp(QStringLiteral("resend"), msgCtrlId);
    }
};

#pragma once

#include <QString>

#include <functional>

// What the core and the codec use of the activity window: show a message, the alarm, the warning
// picture, the database reconnection. The engine's frmMessageWindow implements it; the frame above
// the engine uses the engine's window itself. The window exists once per process: MessageWindow()
// creates it on first use (its Load then starts the polls) and again after it was destroyed.
class ActivityWindow {
public:
    virtual ~ActivityWindow() = default;

    // Runs once, right after the window has become the process's window, so that the window and
    // whatever its Load uses reach this same window through MessageWindow().
    virtual void Load() {}

    virtual void DisplayMessage(const QString &source, const QString &message) = 0;
    virtual void SetAlarm(bool on) = 0;                 // the alarm timer tmrAlarm on or off
    virtual void Show_Warning_Symbol(bool show) = 0;    // the blinking warning picture
    virtual void StartReconnectServer() = 0;            // the database reconnect timer tmrReconnectServer on
};

using ActivityWindowFactory = std::function<ActivityWindow *()>;

// The activity window, created through the installed factory when there is none.
ActivityWindow &MessageWindow();
// True while an activity window exists (using MessageWindow() would create one).
bool MessageWindowExists();
// The engine installs the factory of its window; tests install recorders.
void setActivityWindowFactory(ActivityWindowFactory factory);
// The window tells when it is destroyed, so the next use creates a new one.
void activityWindowDestroyed(ActivityWindow *window);

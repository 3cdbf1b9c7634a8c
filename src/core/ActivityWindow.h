#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the core, the codec and the maintenance screens use of the activity window. The engine's
// frmMessageWindow implements it. The window exists once per process: MessageWindow() creates it
// on first use (its Load then starts the polls) and again after it was destroyed.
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
    // The workstation connections, for the main window's Connect, Disconnect and refused exit.
    virtual void getLISWorkStations() {}
    virtual void DisconnectToWorkStation() {}
    // The window's timer of that name (tmrGetResult, tmrGetRequests) on or off, as the main
    // window's Connect switches them. A window that is a QObject finds its timer by name.
    virtual void SwitchTimer(const QString &name, bool on);
    // The window as a widget, which the main window places, shows and hides; nullptr for a window
    // that is none.
    virtual QWidget *Widget();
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

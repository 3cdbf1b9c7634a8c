#pragma once

#include <QDateTime>
#include <QString>

// Run-time status of a monitored application; never stored in the settings file.
struct TAppStatus {
    QDateTime CrashTime;        // first detection of the current crash; null when none
    QDateTime LastCommandTime;  // last start of the command; null when never, never reset
    bool Crashed = false;
    bool Running = false;
    QString StatusText;         // shown in brackets in the status column
};

#pragma once

#include "watchdog/TAppStatus.h"

#include <QString>

class MemIniFile;

// One monitored program: what to watch, when it counts as crashed or hung, what to do then.
struct TLzxApplication {
    QString FileName;  // a full path, or a bare file name
    QString Command;
    bool CommandEnabled = false;
    bool KillIfHanged = false;
    bool CrashNotResponding = false;
    bool CrashNotRunning = false;
    qint32 CrashDelay = 0;  // seconds
    bool DelayEnabled = false;
    bool Enabled = false;
    TAppStatus Status;
};

void ClearApplication(TLzxApplication &app);
void ReadApplication(const MemIniFile &ini, const QString &section, TLzxApplication &app);
void WriteApplication(MemIniFile &ini, const QString &section, const TLzxApplication &app);

#pragma once

#include <QString>

namespace platform {

// The folder of the running program, without a trailing separator. It holds the logs, the alarm
// sound and the watchdog. $QUORVEL_PROGRAM_DIR or setProgramFolder() moves it (tests, the demo).
QString programFolder();
void setProgramFolder(const QString &folder);

// The running program's file name without its folder.
QString programFileName();

} // namespace platform

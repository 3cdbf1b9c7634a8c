#pragma once

#include "core/WriteLog.h"

#include <QFile>
#include <QString>

// The whole text of one of the program's logs ("" while it does not exist).
inline QString logText(int logType = LogError)
{
    QFile f(LogFilePath(logType));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

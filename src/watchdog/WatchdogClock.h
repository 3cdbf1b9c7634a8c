/*
 * Puts reading the time behind a virtual call; the system version returns UTC.
 */
#pragma once

#include <QDateTime>

class WatchdogClock {
public:
    virtual ~WatchdogClock() = default;
    virtual QDateTime Now() = 0;
};

class SystemClock : public WatchdogClock {
public:
    QDateTime Now() override { return QDateTime::currentDateTimeUtc(); }
};

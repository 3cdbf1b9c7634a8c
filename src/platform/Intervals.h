#pragma once

#include <QString>

namespace platform {

// Every timer takes its interval from here, by the timer's name, so that tests can shorten it.
// Production runs with the given interval; $QUORVEL_INTERVALS ("tmrLoad=10,tmrGetRequests=50")
// or setInterval() replaces it for one timer.
int Interval(const QString &timerName, int productionMs);
void setInterval(const QString &timerName, int ms);
void clearIntervals();

} // namespace platform

#pragma once

#include <QDateTime>

namespace platform {

// The local clock of this computer. Tests fix it so that stamped texts compare byte for byte.
QDateTime Now();
void setFixedNow(const QDateTime &at);  // an invalid value lets the real clock run again

// With TZ unset, the C library checks /etc/localtime again at every local-time conversion, a file
// system call for every date read from the database. Naming that file in TZ (when TZ is unset)
// has it read once; call before the first conversion.
void ReadTimeZoneOnce();

// The system's general date-and-time form: short date, a blank, long time ("1/5/2026 7:04:09 AM");
// at exactly midnight the short date alone.
QString GeneralDateText(const QDateTime &at);
QString ShortDateText(const QDate &date);   // "1/5/2026"
QString LongTimeText(const QTime &time);    // "7:04:09 AM"

} // namespace platform

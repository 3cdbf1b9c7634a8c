#pragma once

#include <QString>

// The database server's clock.

// The server's date and time in one of six forms: 1 "MM/DD/YYYY hh", 2 "hh", 3 "YYYYMMDDhhmm",
// 4 "M/D/YYYY", 5 "H", any other "YYYYMMDDhhmmss". The local clock when the query gives no row.
// A database error ends the program (after the hook, the display and the log record).
QString GetServerDateTime(int formatCode);

// Formats a date and time by a GetServerDateTime code.
class QDateTime;
QString FormatServerDateTime(const QDateTime &at, int formatCode);

#pragma once

#include <QString>

// The database server's clock, the common hook of the error handlers, and the database probe.

// The server's date and time in one of six forms: 1 "MM/DD/YYYY hh", 2 "hh", 3 "YYYYMMDDhhmm",
// 4 "M/D/YYYY", 5 "H", any other "YYYYMMDDhhmmss". The local clock when the query gives no row.
// A database error ends the program (after the hook, the display and the log record).
QString GetServerDateTime(int formatCode);

// Formats a date and time by a GetServerDateTime code.
class QDateTime;
QString FormatServerDateTime(const QDateTime &at, int formatCode);

// Raises the alarm (when enabled), shows the blinking warning picture and, with automatic
// reconnection set, starts the database reconnect timer, shows its three lines and logs the
// description of the error being handled.
void HandleConnectionError(const QString &description);

// The database probe: opens and drops a connection of its own, built from the log-in library's
// stored server settings with a short connect timeout. False on any failure, silently; the
// operator object's connection is never touched.
bool TestServerConnection();

// The error path of a communication handler, in its order: the hook, "QUORVEL: " and the
// description in the activity window, and an error-log record of the description followed by
// logSuffix (sender, socket and receiver "QUORVEL").
void ReportCommunicationError(const QString &description, const QString &logSuffix = {});

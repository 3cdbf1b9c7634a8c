#pragma once

#include <QString>

// The error path of the communication handlers, in one place: the connection-error hook, the
// report a handler makes of an error, and the error-log record; and the database probe that the
// reconnection the hook starts runs.

// Raises the alarm (when enabled), shows the blinking warning picture and, with automatic
// reconnection set, starts the database reconnect timer, shows its three lines and logs the
// description of the error being handled.
void HandleConnectionError(const QString &description);

// The error path of a communication handler, in its order: the hook, "QUORVEL: " and the
// description in the activity window, and an error-log record of the description followed by
// logSuffix.
void ReportCommunicationError(const QString &description, const QString &logSuffix = {});

// The error-log record of a text: sender, socket and receiver "QUORVEL", log type 3.
void WriteErrorLog(const QString &text);

// The database probe: opens and drops a connection of its own, built from the log-in library's
// stored server settings with a short connect timeout. False on any failure, silently; the
// operator object's connection is never touched.
bool TestServerConnection();

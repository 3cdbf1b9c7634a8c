#pragma once

#include <QString>

// The four log files beside the program, chosen by the log type.
enum LogType : int {
    LogRequest = 1,  // "Quorvel_Request_Log.log": orders sent
    LogResult = 2,   // "Quorvel_Result_Log.log": data received and result files parsed
    LogError = 3,    // "Quorvel_Error_Log.log": errors, the ready notice, server lost or restored
    LogGeneral = 4,  // "Quorvel_Log.log": connection events, acknowledgements sent (and any other type)
};

// The file name (without folder) of a log type.
QString LogFileName(int logType);
// The full path of a log type's file in the program's folder.
QString LogFilePath(int logType);

// Appends one record to the file of the log type. A blank text writes nothing. It never throws
// and never calls the connection-error hook: the error paths log as part of handling another
// error; a record that cannot be written is reported on the standard error stream.
void WriteLog(const QString &sender, const QString &text, int logType, const QString &socket, const QString &receiver);

// The record as it is written (lines ended by CR LF), stamped with the given local time.
QString LogRecordText(const QString &sender, const QString &text, int logType, const QString &socket,
                      const QString &receiver, const QString &dateTimeText);

/*
 * Builds log records as labelled lines and appends them to files beside the program. WriteLog
 * stamps the time, has LogRecordText lay out the record and LogFilePath choose the file, then
 * opens and closes that file within the one call, so no handle or other state is kept between
 * records.
 */
#include "WriteLog.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/VbText.h"

#include <QFile>

#include <cstdio>

QString LogFileName(int logType)
{
    switch (logType) {
    case LogRequest: return QStringLiteral("Quorvel_Request_Log.log");
    case LogResult: return QStringLiteral("Quorvel_Result_Log.log");
    case LogError: return QStringLiteral("Quorvel_Error_Log.log");
    default: return QStringLiteral("Quorvel_Log.log");
    }
}

QString LogFilePath(int logType) { return platform::programFolder() + QLatin1Char('/') + LogFileName(logType); }

QString LogRecordText(const QString &sender, const QString &text, int logType, const QString &socket,
                      const QString &receiver, const QString &dateTimeText)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Sender: ") + sender + crlf + QStringLiteral("Receiver: ") + receiver + crlf
           + QStringLiteral("Type: ") + QString::number(logType) + crlf + QStringLiteral("Socket: ") + socket + crlf
           + QStringLiteral("Date / Time: ") + dateTimeText + crlf + QStringLiteral("Description: ") + crlf + crlf
           + text + crlf + QString(81, QLatin1Char('=')) + crlf;
}

void WriteLog(const QString &sender, const QString &text, int logType, const QString &socket, const QString &receiver)
{
    // The trimmed text serves only for this test; the record carries the text with its blanks.
    if (vb::Trim(text).isEmpty())
        return;
    const QString record =
        LogRecordText(sender, text, logType, socket, receiver, platform::GeneralDateText(platform::Now()));
    QFile file(LogFilePath(logType));
    const QByteArray bytes = platform::toAnsi(record);
    // The write is compared with the converted byte count, not the record's character count. The
    // flush is part of the test because QFile buffers, so a full disk may show only there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "Quorvel: cannot write the log %s: %s\n", qPrintable(file.fileName()),
                     qPrintable(file.errorString()));
    }
}

/*
 * Asks the database server for its time and returns it as text in the form the caller's code
 * selects. Errors of the platform's own type are reported and then end the program; other
 * exceptions pass to the caller.
 */
#include "ServerClock.h"

#include "ConnectionError.h"
#include "CurrentUser.h"

#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/EndProgram.h"
#include "platform/Error.h"

#include <QDateTime>

QString FormatServerDateTime(const QDateTime &at, int formatCode)
{
    switch (formatCode) {
    // Hours are on the 24-hour clock. At five past seven in the morning code 2 gives "07" and code
    // 5 gives "7".
    case 1: return at.toString(QStringLiteral("MM/dd/yyyy HH"));
    case 2: return at.toString(QStringLiteral("HH"));
    case 3: return at.toString(QStringLiteral("yyyyMMddHHmm"));
    case 4: return at.toString(QStringLiteral("M/d/yyyy"));
    case 5: return at.toString(QStringLiteral("H"));
    default: return at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
}

QString GetServerDateTime(int formatCode)
{
    try {
        platform::Recordset rs = SQLConnection().OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime"));
        // Stands only when the query returns no row.
        QDateTime at = platform::Now();
        if (rs.RecordCount() > 0) {
            const QVariant v = rs.Value(QStringLiteral("ServerDateTime"));
            // A null or unreadable value gives an invalid date; the throw lands in the catch below
            // and ends the program like a database error.
            at = v.toDateTime();
            if (!at.isValid())
                throw platform::Error(platform::err::TypeMismatch,
                                      QStringLiteral("Type mismatch: the server time \"%1\" is not a date").arg(v.toString()));
        }
        rs.Close();
        return FormatServerDateTime(at, formatCode);
    } catch (const platform::Error &e) {
        ReportCommunicationError(e.description(), QStringLiteral("Cannot Access server date, kaya naman 2."));
        platform::EndProgramAtOnce();
        return {};
    }
}

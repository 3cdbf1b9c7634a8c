#include "ServerClock.h"

#include "ActivityWindow.h"
#include "CurrentUser.h"
#include "ProgramName.h"
#include "ProgramSettings.h"
#include "WriteLog.h"

#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/EndProgram.h"
#include "platform/Error.h"
#include "platform/StoredServer.h"

#include <QDateTime>

namespace {
using ProgramName::kQuorvel;
using ProgramName::kSource;
// The reconnect timer probes every few seconds on the user-interface thread; a server that does
// not answer must not hold the program for the driver's default wait.
constexpr int kProbeConnectTimeout = 3;
} // namespace

QString FormatServerDateTime(const QDateTime &at, int formatCode)
{
    switch (formatCode) {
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
        QDateTime at = platform::Now();
        if (rs.RecordCount() > 0) {
            const QVariant v = rs.Value(QStringLiteral("ServerDateTime"));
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

void HandleConnectionError(const QString &description)
{
    ActivityWindow &window = MessageWindow();
    window.SetAlarm(bolAlarmEnabled);
    window.Show_Warning_Symbol(true);
    if (!bolAutoReconnect)
        return;
    window.StartReconnectServer();
    window.DisplayMessage(kSource, QStringLiteral("ATTEMPTING TO RECONNECT TO THE SERVER, PLEASE WAIT..."));
    window.DisplayMessage(kSource, QStringLiteral("During AUTOMATIC RECONNECTION, you might experience hanging of the "
                                                  "QUORVEL which is NORMAL."));
    window.DisplayMessage(kSource, description);
    WriteLog(kQuorvel, description + QStringLiteral("Cannot Access server date, kaya naman 1."), LogError, kQuorvel,
             kQuorvel);
}

bool TestServerConnection()
{
    try {
        platform::ServerSettings settings = platform::LoadStoredServerSettings();
        settings.connectTimeout = kProbeConnectTimeout;
        platform::Connection probe;
        probe.Open(settings);
        probe.Close();
        return true;
    } catch (...) {
        return false;
    }
}

void ReportCommunicationError(const QString &description, const QString &logSuffix)
{
    HandleConnectionError(description);
    MessageWindow().DisplayMessage(kSource, description);
    WriteLog(kQuorvel, description + logSuffix, LogError, kQuorvel, kQuorvel);
}

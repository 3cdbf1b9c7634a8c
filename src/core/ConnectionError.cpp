/*
 * Gives communication failures one route to the activity window and the error log, and offers a
 * separate probe that tells whether the database can be reached. ReportCommunicationError runs the
 * hook first and then makes its own report.
 */
#include "ConnectionError.h"

#include "ActivityWindow.h"
#include "ProgramName.h"
#include "ProgramSettings.h"
#include "WriteLog.h"

#include "platform/Connection.h"
#include "platform/StoredServer.h"

namespace {
using ProgramName::kQuorvel;
using ProgramName::kSource;
// The reconnect timer probes every few seconds on the user-interface thread; a server that does
// not answer must not hold the program for the driver's default wait.
constexpr int kProbeConnectTimeout = 3;
} // namespace

void HandleConnectionError(const QString &description)
{
    ActivityWindow &window = MessageWindow();
    window.SetAlarm(bolAlarmEnabled);
    window.Show_Warning_Symbol(true);
    // Without automatic reconnection the hook stops at the alarm and the picture: it displays and
    // logs nothing itself.
    if (!bolAutoReconnect)
        return;
    window.StartReconnectServer();
    window.DisplayMessage(kSource, QStringLiteral("ATTEMPTING TO RECONNECT TO THE SERVER, PLEASE WAIT..."));
    window.DisplayMessage(kSource, QStringLiteral("During AUTOMATIC RECONNECTION, you might experience hanging of the "
                                                  "QUORVEL which is NORMAL."));
    window.DisplayMessage(kSource, description);
    WriteErrorLog(description + QStringLiteral("Cannot Access server date, kaya naman 1."));
}

void ReportCommunicationError(const QString &description, const QString &logSuffix)
{
    // With automatic reconnection on, the description is displayed and logged twice, by the hook
    // with its own suffix and then here with the caller's.
    HandleConnectionError(description);
    MessageWindow().DisplayMessage(kSource, description);
    WriteErrorLog(description + logSuffix);
}

void WriteErrorLog(const QString &text) { WriteLog(kQuorvel, text, LogError, kQuorvel, kQuorvel); }

bool TestServerConnection()
{
    try {
        platform::ServerSettings settings = platform::LoadStoredServerSettings();
        // Replaces the stored timeout in this local copy only.
        settings.connectTimeout = kProbeConnectTimeout;
        platform::Connection probe;
        probe.Open(settings);
        probe.Close();
        return true;
    } catch (...) {
        // Unreadable settings count as a failed probe too, since they are loaded inside the try.
        return false;
    }
}

// The workstation connections of the activity window: per active workstation row a client socket
// to the host's request port, which carries the orders, and a listener on the result port, which
// takes the workstation's results; the loading of the rows, the connect and the disconnect, the
// socket events other than data arrival, and the three per-workstation timers that watch and
// repair the connections.
#include "frmMessageWindow.h"

#include "EngineNames.h"
#include "WorkstationConnection.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modMain.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QHostAddress>
#include <QTimer>

#include <functional>

namespace {
using namespace EngineNames;
const QString kGetActiveWorkstations = QStringLiteral("Laboratory..Lab_Barcode_GetActiveWorkstations");

using platform::Winsock;

void logEvent(const QString &text) { WriteLog(kQuorvel, text, LogGeneral, kQuorvel, kQuorvel); }

// A port setting read as a number; anything else is a type mismatch, not port 0.
int portNumber(const QString &setting)
{
    bool ok = false;
    const int port = setting.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Error(platform::err::TypeMismatch, QStringLiteral("Type mismatch"));
    return port;
}

// A timer tick or socket event whose socket calls fail at once (a port setting that is not a
// number, a socket in the wrong state) reports the failure, and the engine goes on.
void guarded(frmMessageWindow *window, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        window->DisplayMessage(kSource, describe(e));
        WriteErrorLog(describe(e));
    }
}
} // namespace

// ---- Rows ----

WorkstationConnection *frmMessageWindow::Workstation(int position) const
{
    return position >= 0 && position < m_workstations.size() ? m_workstations[position] : nullptr;
}

Winsock *frmMessageWindow::ClientSocket(int position) const
{
    const WorkstationConnection *w = Workstation(position);
    return w ? w->wsSocket : nullptr;
}

Winsock *frmMessageWindow::ResultListener(int position) const
{
    const WorkstationConnection *w = Workstation(position);
    return w ? w->wsResultPort : nullptr;
}

void frmMessageWindow::LoadWorkstationElements(int index, bool sockets)
{
    while (m_workstations.size() <= index) {
        const int i = static_cast<int>(m_workstations.size());
        auto *w = new WorkstationConnection(sockets, this);
        if (Winsock *ws = w->wsSocket) {
            connect(ws, &Winsock::connected, this, [this, i] { wsSocket_Connect(i); });
            connect(ws, &Winsock::error, this, [this, i](int n, const QString &t) { wsSocket_Error(i, n, t); });
            connect(ws, &Winsock::dataArrival, this, [this, i](qint64 bytes) { wsSocket_DataArrival(i, bytes); });
            connect(ws, &Winsock::peerClosed, this, [this, i] { wsSocket_Close(i); });
            connect(ws, &Winsock::error, this, [this, i] { wsSocket_Close(i); });
        }
        if (Winsock *ws = w->wsResultPort) {
            connect(ws, &Winsock::connectionRequest, this,
                    [this, i](qint64 id) { wsResultPort_ConnectionRequest(i, id); });
            connect(ws, &Winsock::connected, this, [this, i] { wsResultPort_Connect(i); });
            connect(ws, &Winsock::error, this, [this, i](int n, const QString &t) { wsResultPort_Error(i, n, t); });
            connect(ws, &Winsock::dataArrival, this,
                    [this, i](qint64 bytes) { wsResultPort_DataArrival(i, bytes); });
            connect(ws, &Winsock::peerClosed, this, [this, i] { wsResultPort_Close(i); });
            connect(ws, &Winsock::error, this, [this, i] { wsResultPort_Close(i); });
        }
        if (w->tmrListen)
            connect(w->tmrListen, &QTimer::timeout, this, [this, i] { tmrListen_Timer(i); });
        connect(w->tmrTimer, &QTimer::timeout, this, [this, i] { tmrTimer_Timer(i); });
        connect(w->tmrConnect, &QTimer::timeout, this, [this, i] { tmrConnect_Timer(i); });
        m_workstations.append(w);
    }
}

void frmMessageWindow::RemoveWorkstationElements()
{
    // Deleted later: the disconnect may run inside a handler of one of them.
    while (m_workstations.size() > 1) {
        WorkstationConnection *w = m_workstations.takeLast();
        w->Retire(this);
        w->deleteLater();
    }
    m_workstations.first()->ListenRefused = false;
}

// ---- Public procedures ----

void frmMessageWindow::getLISWorkStations()
{
    platform::Recordset rows = SQLConnection().OpenRecordset(kGetActiveWorkstations);
    const int n = rows.RecordCount();
    intWorkstations = static_cast<qint16>(n);
    if (n > 0) {
        intDeliveryRows = static_cast<qint16>(n);
        // Rows that exist already (the window was not unloaded since the last load) are kept.
        LoadWorkstationElements(n - 1, !bolFileMode);
        for (int b = 1; b < n; ++b)
            switchOff(m_workstations[b]->tmrTimer);
        for (int d = 0; d < n; ++d) {
            WorkstationConnection *w = m_workstations[d];
            // A position the selection does not hold counts as not selected.
            w->Selected = arrSelectedWorkstation.value(d) == QLatin1String("Y");
            if (w->Selected)
                ConnectToWorkStation(static_cast<qint16>(d));
        }
        bolConnected = true;
    }
    rows.Close();
}

void frmMessageWindow::ConnectToWorkStation(qint16 index)
{
    WorkstationConnection *w = Workstation(index);
    switchOff(w ? w->tmrTimer : nullptr);
    if (bolFileMode) {
        const QString text = QStringLiteral("FILE-BASED Connection Successful.....");
        logEvent(text);
        DisplayMessage(kQuorvel, text);
        return;
    }
    Winsock *ws = w ? w->wsSocket : nullptr;
    if (!ws)
        throw subscriptOutOfRange();
    if (ws->State() > Winsock::sckClosed)
        ws->Close();
    ws->setProtocol(Winsock::sckTCPProtocol);
    ws->setRemoteHost(strHostIP);
    ws->setRemotePort(portNumber(strRequestPort));
    ws->Connect();
    const QString port = QString::number(ws->RemotePort());
    const QString text = QStringLiteral("Connecting to ") + ws->RemoteHost() + QLatin1Char('[') + port + QStringLiteral("]...");
    logEvent(text);
    DisplayMessage(portSource(ws->RemotePort()), text);
}

void frmMessageWindow::DisconnectToWorkStation()
{
    switchOff(tmrGetRequests);
    switchOff(tmrGetResult);
    // The addresses shown are those of the connection just closed: a close leaves them.
    const auto closeAndReport = [this](Winsock *ws, bool listener) {
        if (!ws || ws->State() == Winsock::sckClosed)
            return;
        ws->Close();
        ws->setLocalPort(0);
        const QString port = QString::number(ws->RemotePort());
        const QString text = QStringLiteral("Connection to ") + ws->RemoteHostIP() + QLatin1Char('[') + port
                             + QStringLiteral("] has been closed!");
        logEvent(text);
        DisplayMessage((listener ? ws->RemoteHostIP() + QLatin1Char(' ') : QStringLiteral("HOST ")) + QLatin1Char('[') + port
                           + QStringLiteral("]:"),
                       text);
    };
    for (int i = 0; i < intWorkstations; ++i) {
        WorkstationConnection *w = Workstation(i);
        if (!w)
            continue;
        if (!bolFileMode) {
            closeAndReport(w->wsSocket, false);
            closeAndReport(w->wsResultPort, true);
        }
        switchOff(w->tmrTimer);
        switchOff(w->tmrListen);
    }
    RemoveWorkstationElements();
    bolConnected = false;
    logEvent(QStringLiteral("QUORVEL DISCONNECTED"));
    // From the window's own unload the window is closing already.
    Unload();
}

// ---- Timers ----

void frmMessageWindow::tmrConnect_Timer(int index)
{
    guarded(this, [this, index] {
        Winsock *ws = ClientSocket(index);
        if (!ws)
            return;
        QString message;
        const QString target = ws->RemoteHost() + QLatin1Char('[') + QString::number(ws->RemotePort()) + QLatin1Char(']');
        if (ws->State() == Winsock::sckConnected) {
            if (!bolConnectAnnounced) {
                message = QStringLiteral("Socket connection to ") + target + QStringLiteral(" successful!");
                bolConnectAnnounced = true;
            }
            Show_Warning_Symbol(false);
        } else {
            message = ws->State() == Winsock::sckClosing ? QStringLiteral("Peer is closing the connection!")
                                                         : QStringLiteral("Cannot connect to ") + target + QLatin1Char('!');
            Show_Warning_Symbol(true);
            tmrAlarm_Timer();
            // A connection still being made after one interval is abandoned and started again.
            ConnectToWorkStation(static_cast<qint16>(index));
            bolConnectAnnounced = false;
        }
        if (message.isEmpty())
            return;
        logEvent(message);
        DisplayMessage(portSource(ws->RemotePort()), message);
    });
}

void frmMessageWindow::tmrTimer_Timer(int index)
{
    guarded(this, [this, index] { ConnectToWorkStation(static_cast<qint16>(index)); });
}

void frmMessageWindow::tmrListen_Timer(int index)
{
    WorkstationConnection *w = Workstation(index);
    Winsock *ws = w ? w->wsResultPort : nullptr;
    if (!ws || ws->State() == Winsock::sckConnected || ws->State() == Winsock::sckListening)
        return;
    // A handler that is taking this connection's blocks (it yields while it shows an acknowledgement)
    // would lose the complete blocks still waiting: the next tick re-arms it.
    if (m_receiving.contains(ws))
        return;
    try {
        ListenResultPort(index);
        w->ListenRefused = false;
    } catch (const std::exception &e) {
        // Every workstation's listener uses the one result port, so all but one are refused while
        // another listens; each tick tries again, and the refusal is reported once until it listens.
        if (w->ListenRefused)
            return;
        w->ListenRefused = true;
        const QString text = QStringLiteral("Cannot listen to port ") + strResultPort + QStringLiteral(": ")
                             + describe(e) + QLatin1Char('!');
        WriteErrorLog(text);
        DisplayMessage(QStringLiteral("QUORVEL [") + strResultPort + QStringLiteral("]: "), text);
    }
}

void frmMessageWindow::ListenResultPort(int index)
{
    Winsock *ws = ResultListener(index);
    if (!ws)
        return;
    if (ws->State() != Winsock::sckClosed)
        ws->Close();
    ws->setLocalPort(portNumber(strResultPort));
    ws->Listen();
    const QString port = QString::number(ws->LocalPort());
    const QString text = QStringLiteral("Listening to port ") + port + QStringLiteral("...");
    logEvent(text);
    DisplayMessage(QStringLiteral("QUORVEL [") + port + QStringLiteral("]: "), text);
}

// ---- Socket events ----

void frmMessageWindow::wsSocket_Connect(int index)
{
    WorkstationConnection *w = Workstation(index);
    if (Winsock *ws = w ? w->wsSocket : nullptr; ws && !m_hostAddresses.contains(ws->RemoteHostIP()))
        m_hostAddresses.append(ws->RemoteHostIP());
    if (w) {
        switchOff(w->tmrTimer);
        switchOn(w->tmrConnect);
    }
    switchOn(tmrGetRequests);
    if (w)
        switchOn(w->tmrListen);
    SetAlarm(false);
}

void frmMessageWindow::wsSocket_Error(int index, int number, const QString &description)
{
    WorkstationConnection *w = Workstation(index);
    switchOn(w ? w->tmrTimer : nullptr);
    const QString message = QStringLiteral("Connection Error [") + QString::number(number) + QStringLiteral("] ")
                            + description + QLatin1Char('!');
    WriteErrorLog(message);
    HandleConnectionError(description);
    if (Winsock *ws = w ? w->wsSocket : nullptr)
        DisplayMessage(portSource(ws->RemotePort()), message);
    WriteErrorLog(message);
}

void frmMessageWindow::wsResultPort_ConnectionRequest(int index, qint64 requestID)
{
    guarded(this, [this, index, requestID] {
        Winsock *ws = ResultListener(index);
        if (!ws)
            return;
        const QString peer = Winsock::RequestRemoteHostIP(requestID);
        const QString request = QStringLiteral("Connection request ") + QString::number(requestID)
                                + QStringLiteral(" from ") + peer;
        // Results are taken from the host only; a request left unaccepted is refused, and the
        // listener goes on listening.
        if (!IsHostAddress(peer)) {
            const QString text = request + QStringLiteral(" refused!");
            WriteErrorLog(text);
            DisplayMessage(portSource(ws->LocalPort()), text);
            return;
        }
        if (ws->State() != Winsock::sckClosed)
            ws->Close();
        ws->Accept(requestID);
        const QString text = request + QStringLiteral(" accepted!");
        logEvent(text);
        DisplayMessage(portSource(ws->LocalPort()), text);
    });
}

bool frmMessageWindow::IsHostAddress(const QString &address) const
{
    const QHostAddress peer(address);
    if (peer.isNull())
        return false;
    QStringList known = m_hostAddresses;
    known.append(strHostIP.trimmed());
    for (const QString &host : known) {
        const QHostAddress candidate(host);
        if (!candidate.isNull() && candidate.isEqual(peer, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

// The engine never asks a listener to connect; should it report a connection all the same, it
// counts as the workstation's.
void frmMessageWindow::wsResultPort_Connect(int index)
{
    WorkstationConnection *w = Workstation(index);
    if (Winsock *ws = w ? w->wsSocket : nullptr) {
        const QString port = QString::number(ws->RemotePort());
        const QString text = QStringLiteral("Socket connection to ") + ws->RemoteHost() + QLatin1Char('[') + port
                             + QStringLiteral("] successful!");
        logEvent(text);
        DisplayMessage(portSource(ws->RemotePort()), text);
    }
    if (w) {
        switchOff(w->tmrListen);
        switchOn(w->tmrConnect);
    }
    switchOn(tmrGetRequests);
    SetAlarm(false);
}

void frmMessageWindow::wsResultPort_Error(int index, int number, const QString &description)
{
    const QString message = QStringLiteral("Connection Error [") + QString::number(number) + QStringLiteral("] ")
                            + description + QLatin1Char('!');
    WorkstationConnection *w = Workstation(index);
    switchOn(w ? w->tmrListen : nullptr);
    HandleConnectionError(description);
    if (Winsock *ws = w ? w->wsResultPort : nullptr)
        DisplayMessage(portSource(ws->LocalPort()), message);
    WriteErrorLog(message);
}

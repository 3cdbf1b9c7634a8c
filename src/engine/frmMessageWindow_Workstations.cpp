// The workstation connections of the activity window: per active workstation row a client socket
// to the host's request port, which carries the orders, and a listener on the result port, which
// takes the workstation's results; the loading of the rows, the connect and the disconnect, the
// socket events other than data arrival, and the three per-workstation timers that watch and
// repair the connections.
#include "frmMessageWindow.h"
#include "EngineNames.h"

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

// Switching a timer on that already runs leaves its countdown as it is.
void switchOn(QTimer *timer)
{
    if (timer && !timer->isActive())
        timer->start();
}

void switchOff(QTimer *timer)
{
    if (timer)
        timer->stop();
}

void logEvent(const QString &text, int logType = LogGeneral)
{
    WriteLog(kQuorvel, text, logType, kQuorvel, kQuorvel);
}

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
        logEvent(describe(e), LogError);
    }
}
} // namespace

// ---- Elements ----

void frmMessageWindow::LoadWorkstationElements(int index, bool sockets)
{
    const auto growTimers = [this, index](QVector<QTimer *> &array, const char *name, int productionMs,
                                          void (frmMessageWindow::*tick)(int)) {
        while (array.size() <= index) {
            const int i = static_cast<int>(array.size());
            QTimer *timer = NewTimer(name, productionMs);
            connect(timer, &QTimer::timeout, this, [this, i, tick] { (this->*tick)(i); });
            array.append(timer);
        }
    };
    if (sockets) {
        while (wsSocket.size() <= index) {
            const int i = static_cast<int>(wsSocket.size());
            auto *ws = new Winsock(this);
            connect(ws, &Winsock::connected, this, [this, i] { wsSocket_Connect(i); });
            connect(ws, &Winsock::error, this, [this, i](int n, const QString &t) { wsSocket_Error(i, n, t); });
            connect(ws, &Winsock::dataArrival, this, [this, i](qint64 bytes) { wsSocket_DataArrival(i, bytes); });
            connect(ws, &Winsock::peerClosed, this, [this, i] { wsSocket_Close(i); });
            connect(ws, &Winsock::error, this, [this, i] { wsSocket_Close(i); });
            wsSocket.append(ws);
        }
        while (wsResultPort.size() <= index) {
            const int i = static_cast<int>(wsResultPort.size());
            auto *ws = new Winsock(this);
            connect(ws, &Winsock::connectionRequest, this,
                    [this, i](qint64 id) { wsResultPort_ConnectionRequest(i, id); });
            connect(ws, &Winsock::connected, this, [this, i] { wsResultPort_Connect(i); });
            connect(ws, &Winsock::error, this, [this, i](int n, const QString &t) { wsResultPort_Error(i, n, t); });
            connect(ws, &Winsock::dataArrival, this,
                    [this, i](qint64 bytes) { wsResultPort_DataArrival(i, bytes); });
            connect(ws, &Winsock::peerClosed, this, [this, i] { wsResultPort_Close(i); });
            connect(ws, &Winsock::error, this, [this, i] { wsResultPort_Close(i); });
            wsResultPort.append(ws);
        }
        growTimers(tmrListen, "tmrListen", 4000, &frmMessageWindow::tmrListen_Timer);
    }
    growTimers(tmrTimer, "tmrTimer", 10000, &frmMessageWindow::tmrTimer_Timer);
    growTimers(tmrConnect, "tmrConnect", 2000, &frmMessageWindow::tmrConnect_Timer);
}

void frmMessageWindow::RemoveWorkstationElements()
{
    // Deleted later: the disconnect may run inside a handler of one of them.
    const auto removeSockets = [this](QVector<Winsock *> &array) {
        while (array.size() > 1) {
            Winsock *ws = array.takeLast();
            ws->disconnect(this);
            ws->Close();
            ws->deleteLater();
        }
    };
    const auto removeTimers = [this](QVector<QTimer *> &array) {
        while (array.size() > 1) {
            QTimer *timer = array.takeLast();
            timer->stop();
            timer->disconnect(this);
            timer->deleteLater();
        }
    };
    removeSockets(wsSocket);
    removeSockets(wsResultPort);
    removeTimers(tmrTimer);
    removeTimers(tmrListen);
    removeTimers(tmrConnect);
    m_listenRefused.clear();
}

// ---- Public procedures ----

void frmMessageWindow::getLISWorkStations()
{
    platform::Recordset rows = SQLConnection().OpenRecordset(kGetActiveWorkstations);
    const int n = rows.RecordCount();
    intWorkstations = static_cast<qint16>(n);
    if (n > 0) {
        arrSectionID = QStringList(n + 1, QString());
        // Elements that exist already (the window was not unloaded since the last load) are kept.
        LoadWorkstationElements(n - 1, !bolFileMode);
        for (int b = 1; b < n; ++b)
            switchOff(tmrTimer[b]);
        for (int d = 0; d < n; ++d) {
            // A position the selection does not hold counts as not selected.
            if (arrSelectedWorkstation.value(d) == QLatin1String("Y"))
                ConnectToWorkStation(static_cast<qint16>(d));
        }
        bolConnected = true;
    }
    rows.Close();
}

void frmMessageWindow::ConnectToWorkStation(qint16 index)
{
    switchOff(element(tmrTimer, index));
    if (bolFileMode) {
        const QString text = QStringLiteral("FILE-BASED Connection Successful.....");
        logEvent(text);
        DisplayMessage(kQuorvel, text);
        return;
    }
    Winsock *ws = element(wsSocket, index);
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
        if (!bolFileMode) {
            closeAndReport(element(wsSocket, i), false);
            closeAndReport(element(wsResultPort, i), true);
        }
        switchOff(element(tmrTimer, i));
        switchOff(element(tmrListen, i));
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
        Winsock *ws = element(wsSocket, index);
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
    Winsock *ws = element(wsResultPort, index);
    if (!ws || ws->State() == Winsock::sckConnected || ws->State() == Winsock::sckListening)
        return;
    // A handler that is taking this connection's blocks (it yields while it shows an acknowledgement)
    // would lose the complete blocks still waiting: the next tick re-arms it.
    if (m_receiving.contains(ws))
        return;
    try {
        ListenResultPort(index);
        m_listenRefused.remove(index);
    } catch (const std::exception &e) {
        // Every workstation's listener uses the one result port, so all but one are refused while
        // another listens; each tick tries again, and the refusal is reported once until it listens.
        if (m_listenRefused.contains(index))
            return;
        m_listenRefused.insert(index);
        const QString text = QStringLiteral("Cannot listen to port ") + strResultPort + QStringLiteral(": ")
                             + describe(e) + QLatin1Char('!');
        logEvent(text, LogError);
        DisplayMessage(QStringLiteral("QUORVEL [") + strResultPort + QStringLiteral("]: "), text);
    }
}

void frmMessageWindow::ListenResultPort(int index)
{
    Winsock *ws = element(wsResultPort, index);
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
    if (Winsock *ws = element(wsSocket, index); ws && !m_hostAddresses.contains(ws->RemoteHostIP()))
        m_hostAddresses.append(ws->RemoteHostIP());
    switchOff(element(tmrTimer, index));
    switchOn(element(tmrConnect, index));
    switchOn(tmrGetRequests);
    switchOn(element(tmrListen, index));
    SetAlarm(false);
}

void frmMessageWindow::wsSocket_Error(int index, int number, const QString &description)
{
    switchOn(element(tmrTimer, index));
    const QString message = QStringLiteral("Connection Error [") + QString::number(number) + QStringLiteral("] ")
                            + description + QLatin1Char('!');
    logEvent(message, LogError);
    HandleConnectionError(description);
    if (Winsock *ws = element(wsSocket, index))
        DisplayMessage(portSource(ws->RemotePort()), message);
    logEvent(message, LogError);
}

void frmMessageWindow::wsResultPort_ConnectionRequest(int index, qint64 requestID)
{
    guarded(this, [this, index, requestID] {
        Winsock *ws = element(wsResultPort, index);
        if (!ws)
            return;
        const QString peer = Winsock::RequestRemoteHostIP(requestID);
        const QString request = QStringLiteral("Connection request ") + QString::number(requestID)
                                + QStringLiteral(" from ") + peer;
        // Results are taken from the host only; a request left unaccepted is refused, and the
        // listener goes on listening.
        if (!IsHostAddress(peer)) {
            const QString text = request + QStringLiteral(" refused!");
            logEvent(text, LogError);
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
    if (Winsock *ws = element(wsSocket, index)) {
        const QString port = QString::number(ws->RemotePort());
        const QString text = QStringLiteral("Socket connection to ") + ws->RemoteHost() + QLatin1Char('[') + port
                             + QStringLiteral("] successful!");
        logEvent(text);
        DisplayMessage(portSource(ws->RemotePort()), text);
    }
    switchOff(element(tmrListen, index));
    switchOn(element(tmrConnect, index));
    switchOn(tmrGetRequests);
    SetAlarm(false);
}

void frmMessageWindow::wsResultPort_Error(int index, int number, const QString &description)
{
    const QString message = QStringLiteral("Connection Error [") + QString::number(number) + QStringLiteral("] ")
                            + description + QLatin1Char('!');
    switchOn(element(tmrListen, index));
    HandleConnectionError(description);
    if (Winsock *ws = element(wsResultPort, index))
        DisplayMessage(portSource(ws->LocalPort()), message);
    logEvent(message, LogError);
}

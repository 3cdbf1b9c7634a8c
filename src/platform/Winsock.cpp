#include "Winsock.h"

#include "Error.h"

#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform {

namespace {

// How long a closed connection may keep sending what was handed to it before it is cut.
constexpr int kLingerMs = 10000;

// A connection a listener has taken in and handed out by its id, waiting for an Accept. Process-
// wide, because any control may accept it, also the listener itself after its Close.
struct Request {
    QTcpSocket *socket = nullptr;
    QString peerIP;
    QString localIP;
    int peerPort = 0;
    int localPort = 0;
};

QHash<qint64, Request> &requests()
{
    static QHash<qint64, Request> waiting;
    return waiting;
}

// Not the descriptor: a request whose peer left while it waited frees its descriptor for the next.
qint64 nextRequestID()
{
    static qint64 last = 0;
    return ++last;
}

// A peer that vanishes without closing (power cut, cable pulled) would hold a connection open for
// ever, and with it the result port. Keep-alive probes end such a connection in about 90 seconds,
// which the control reports as an error like any other loss.
void keepAlive(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0)
        return;
    const int idle = 60, interval = 10, count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

void dropSocket(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

QString machineIP()
{
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    return QStringLiteral("127.0.0.1");
}

// IPv4 peers of a dual-stack socket show as "::ffff:a.b.c.d"; the engine shows and logs them plain.
QString addressText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// The control's error of that number, with its own description.
Error controlError(int number) { return Error(number, Winsock::errorDescription(number)); }

// A failure the socket library reports: the control's description of its number, or the library's
// own text for a number the control has none for.
QString failureText(int number, const QString &libraryText)
{
    const QString known = Winsock::errorDescription(number);
    return known.isEmpty() ? libraryText : known;
}

} // namespace

Winsock::Winsock(QObject *parent) : QObject(parent) {}

Winsock::~Winsock()
{
    release();
}

QString Winsock::errorDescription(int number)
{
    switch (number) {
    case sckInvalidPropertyValue: return QStringLiteral("The property value is invalid");
    case sckBadState: return QStringLiteral("Wrong protocol or connection state for the requested transaction or request");
    case sckInvalidArg:
        return QStringLiteral("The argument passed to a function was not in the correct format or in the specified range");
    case sckInvalidOp: return QStringLiteral("Invalid operation at current state");
    case sckPermissionDenied: return QStringLiteral("Permission denied");
    case sckMsgTooBig: return QStringLiteral("The datagram is too large to fit into the buffer and is truncated");
    case sckAddressInUse: return QStringLiteral("Address in use");
    case sckAddressNotAvailable: return QStringLiteral("Address not available from the local machine");
    case sckNetworkSubsystemFailed: return QStringLiteral("Network subsystem failed");
    case sckNetworkUnreachable: return QStringLiteral("The network cannot be reached from this host at this time");
    case sckConnectAborted: return QStringLiteral("Connection is aborted due to timeout or other failure");
    case sckConnectionReset: return QStringLiteral("The connection is reset by remote side");
    case sckNoBufferSpace: return QStringLiteral("No buffer space is available");
    case sckTimedout: return QStringLiteral("Attempt to connect timed out");
    case sckConnectionRefused: return QStringLiteral("Connection is forcefully rejected");
    case sckHostNotFound: return QStringLiteral("Authoritative answer: Host not found");
    default: return {};
    }
}

int Winsock::errorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return sckConnectionRefused;
    case QAbstractSocket::RemoteHostClosedError: return sckConnectionReset;
    case QAbstractSocket::HostNotFoundError: return sckHostNotFound;
    case QAbstractSocket::SocketAccessError: return sckPermissionDenied;
    case QAbstractSocket::SocketResourceError: return sckNoBufferSpace;
    case QAbstractSocket::SocketTimeoutError: return sckTimedout;
    case QAbstractSocket::DatagramTooLargeError: return sckMsgTooBig;
    case QAbstractSocket::NetworkError: return sckNetworkUnreachable;
    case QAbstractSocket::AddressInUseError: return sckAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError: return sckAddressNotAvailable;
    case QAbstractSocket::UnsupportedSocketOperationError: return sckBadState;
    case QAbstractSocket::OperationError:
    case QAbstractSocket::UnfinishedSocketOperationError: return sckInvalidOp;
    default: return sckConnectAborted;
    }
}

int Winsock::State() const
{
    if (m_state == sckConnecting && m_socket && m_socket->state() == QAbstractSocket::HostLookupState)
        return sckResolvingHost;
    return m_state;
}

void Winsock::setProtocol(int protocol)
{
    if (protocol != sckTCPProtocol)
        throw controlError(sckInvalidPropertyValue);
}

void Winsock::setRemotePort(int port)
{
    if (port < 0 || port > 65535)
        throw controlError(sckInvalidPropertyValue);
    m_remotePort = port;
}

void Winsock::setLocalPort(int port)
{
    requireClosed();
    if (port < 0 || port > 65535)
        throw controlError(sckInvalidPropertyValue);
    m_localPort = port;
}

QString Winsock::LocalIP() const
{
    return m_localIP.isEmpty() ? machineIP() : m_localIP;
}

void Winsock::requireClosed() const
{
    if (m_state != sckClosed)
        throw controlError(sckInvalidOp);
}

template <typename F> void Winsock::post(F &&event)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, event = std::forward<F>(event)]() mutable {
            if (generation == m_generation)
                event();
        },
        Qt::QueuedConnection);
}

void Winsock::Connect(const QString &host, int port)
{
    requireClosed();
    setRemotePort(port);
    m_remoteHost = host;
    Connect();
}

void Winsock::Connect()
{
    requireClosed();
    auto *socket = new QTcpSocket;
    socket->setProxy(QNetworkProxy::NoProxy);
    m_remoteHostIP.clear();
    m_localIP.clear();
    adopt(socket);
    m_state = sckConnecting;
    connect(socket, &QAbstractSocket::connected, this, [this] {
        keepAlive(m_socket);
        m_remoteHostIP = addressText(m_socket->peerAddress());
        m_localIP = addressText(m_socket->localAddress());
        m_localPort = m_socket->localPort();
        post([this] {
            m_state = sckConnected;
            Q_EMIT connected();
        });
    });
    // A refusal on this machine can come back inside this call; it is posted like any other event.
    socket->connectToHost(m_remoteHost, static_cast<quint16>(m_remotePort));
}

void Winsock::Listen()
{
    requireClosed();
    auto *server = new QTcpServer(this);
    server->setProxy(QNetworkProxy::NoProxy);
    if (!server->listen(QHostAddress::AnyIPv4, static_cast<quint16>(m_localPort))) {
        const int number = errorNumber(server->serverError());
        const QString description = failureText(number, server->errorString());
        delete server;
        throw Error(number, description);
    }
    m_server = server;
    m_localPort = server->serverPort();
    m_localIP.clear();
    m_state = sckListening;
    connect(server, &QTcpServer::newConnection, this, &Winsock::onNewConnection);
    // A connection the server cannot take in (no descriptor left, for one) makes it stop accepting
    // for good, while it still seems to listen: that is the listener's Error, until it is closed.
    connect(server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError socketError) {
        postError(socketError, m_server->errorString());
    });
}

void Winsock::onNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        socket->setParent(nullptr);
        const qint64 id = nextRequestID();
        requests().insert(id, Request{socket, addressText(socket->peerAddress()), addressText(socket->localAddress()),
                                      socket->peerPort(), socket->localPort()});
        // Posted on the request itself, so that a request whose listener closes or goes before the
        // event runs is still refused and freed.
        QMetaObject::invokeMethod(
            socket,
            [listener = QPointer<Winsock>(this), generation = m_generation, id] {
                if (listener && listener->m_generation == generation)
                    Q_EMIT listener->connectionRequest(id);
                const auto left = requests().find(id);
                if (left != requests().end()) {
                    dropSocket(left->socket);
                    requests().erase(left);
                }
            },
            Qt::QueuedConnection);
    }
}

void Winsock::Accept(qint64 requestID)
{
    requireClosed();
    const auto found = requests().find(requestID);
    if (found == requests().end())
        throw controlError(sckInvalidArg);
    const Request request = *found;
    requests().erase(found);
    adopt(request.socket);
    keepAlive(request.socket);
    m_state = sckConnected;
    m_remoteHostIP = request.peerIP;
    m_remoteHost = request.peerIP;
    m_remotePort = request.peerPort;
    m_localPort = request.localPort;
    m_localIP = request.localIP;
    // What happened while the request waited is reported now, in order.
    if (request.socket->bytesAvailable() > 0)
        onReadyRead();
    if (request.socket->state() != QAbstractSocket::ConnectedState)
        onDisconnected();
}

QString Winsock::RequestRemoteHostIP(qint64 requestID)
{
    return requests().value(requestID).peerIP;
}

qintptr Winsock::SocketHandle() const { return m_socket ? m_socket->socketDescriptor() : -1; }

void Winsock::adopt(QTcpSocket *socket)
{
    m_socket = socket;
    m_ended = false;
    m_arrivalPosted = false;
    connect(socket, &QIODevice::readyRead, this, &Winsock::onReadyRead);
    connect(socket, &QAbstractSocket::disconnected, this, &Winsock::onDisconnected);
    connect(socket, &QAbstractSocket::errorOccurred, this, &Winsock::onSocketError);
}

void Winsock::onReadyRead()
{
    if (m_arrivalPosted)
        return;
    m_arrivalPosted = true;
    post([this] {
        m_arrivalPosted = false;
        const qint64 waiting = BytesReceived();
        if (waiting > 0)
            Q_EMIT dataArrival(waiting);
    });
}

void Winsock::onDisconnected()
{
    if (m_ended)
        return;
    m_ended = true;
    post([this] {
        m_state = sckClosing;
        Q_EMIT peerClosed();
    });
}

void Winsock::onSocketError(QAbstractSocket::SocketError socketError)
{
    // The peer's close or reset: reported as the Close event, whether or not disconnected follows.
    if (socketError == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    postError(socketError, m_socket->errorString());
}

void Winsock::postError(QAbstractSocket::SocketError socketError, const QString &libraryText)
{
    if (m_ended)
        return;
    m_ended = true;
    const int number = errorNumber(socketError);
    const QString description = failureText(number, libraryText);
    post([this, number, description] {
        m_state = sckError;
        Q_EMIT error(number, description);
    });
}

void Winsock::SendData(const QByteArray &data)
{
    if (m_state != sckConnected || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState
        || m_socket->write(data) != data.size())
        throw controlError(sckBadState);
}

void Winsock::SendData(const QString &text)
{
    SendData(toAnsi(text));
}

void Winsock::requireReadable() const
{
    if (m_state != sckConnected && m_state != sckClosing && m_state != sckError)
        throw controlError(sckBadState);
}

QByteArray Winsock::GetData()
{
    requireReadable();
    return m_socket ? m_socket->readAll() : QByteArray();
}

QByteArray Winsock::GetData(qint64 maxLength)
{
    requireReadable();
    return m_socket && maxLength > 0 ? m_socket->read(maxLength) : QByteArray();
}

QByteArray Winsock::PeekData() const
{
    requireReadable();
    return m_socket ? m_socket->peek(m_socket->bytesAvailable()) : QByteArray();
}

qint64 Winsock::BytesReceived() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

void Winsock::Close()
{
    release();
}

void Winsock::release()
{
    ++m_generation;
    m_state = sckClosed;
    m_ended = false;
    m_arrivalPosted = false;
    if (QTcpServer *server = std::exchange(m_server, nullptr)) {
        server->disconnect(this);
        server->close();
        server->deleteLater();
    }
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        dropSocket(socket);
        return;
    }
    // Closed the way the control closes: what was sent still goes out, in the background.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

} // namespace platform

/*
 * Plays the workstation's side of the socket tests over loopback, driven by socket signals.
 * Accepted and opened sockets both pass through attach(), which appends a record to m_links and
 * ties readyRead to its index; records are not removed, so the index stays the connection's
 * number. Incoming bytes are gathered per connection until a block ends in FS CR, then stored and
 * offered to the answer function. SilentHost, on plain sockets, keeps its queue full with one
 * connection it does not accept.
 */
#include "FakeWorkstation.h"
#include "ReservedPort.h"

#include <QNetworkProxy>

#include <sys/socket.h>
#include <unistd.h>

FakeWorkstation::FakeWorkstation(QObject *parent) : QObject(parent)
{
    // An application-wide proxy would otherwise apply to this server too.
    m_server.setProxy(QNetworkProxy::NoProxy);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            attach(socket, false);
    });
}

FakeWorkstation::~FakeWorkstation()
{
    // The sockets are children, deleted by the QObject base after m_links is gone. Cutting their
    // signals here keeps onReadyRead from using the destroyed list.
    for (Link &link : m_links)
        if (link.socket)
            link.socket->disconnect(this);
}

quint16 FakeWorkstation::listen()
{
    return m_server.listen(QHostAddress::LocalHost) ? m_server.serverPort() : 0;
}

void FakeWorkstation::connectTo(quint16 port)
{
    auto *socket = new QTcpSocket(this);
    socket->setProxy(QNetworkProxy::NoProxy);
    // Attached before connecting: the connection is counted and numbered at once, though
    // isConnected() stays false until it is up.
    attach(socket, true);
    socket->connectToHost(QHostAddress::LocalHost, port);
}

bool FakeWorkstation::isConnected() const
{
    for (const Link &link : m_links)
        if (link.outgoing && link.socket && link.socket->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

void FakeWorkstation::send(const QByteArray &bytes)
{
    // The newest outgoing connection is chosen: with 0 outgoing, 1 accepted and 2 outgoing, the
    // bytes go to 2. If that socket is gone they are dropped, not sent on 0.
    for (int i = static_cast<int>(m_links.size()) - 1; i >= 0; --i)
        if (m_links[i].outgoing) {
            sendOn(i, bytes);
            return;
        }
}

void FakeWorkstation::sendOn(int connection, const QByteArray &bytes)
{
    if (connection >= 0 && connection < connectionCount() && m_links[connection].socket)
        m_links[connection].socket->write(bytes);
}

int FakeWorkstation::connectionCount() const
{
    return static_cast<int>(m_links.size());
}

int FakeWorkstation::openConnectionCount() const
{
    int open = 0;
    for (const Link &link : m_links)
        if (link.socket && link.socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

QByteArray FakeWorkstation::received() const
{
    return m_received;
}

QByteArray FakeWorkstation::received(int connection) const
{
    return connection >= 0 && connection < connectionCount() ? m_links[connection].received : QByteArray();
}

QList<QByteArray> FakeWorkstation::messages() const
{
    return m_messages;
}

QList<QByteArray> FakeWorkstation::messages(int connection) const
{
    return connection >= 0 && connection < connectionCount() ? m_links[connection].messages : QList<QByteArray>();
}

void FakeWorkstation::closeConnections()
{
    for (Link &link : m_links)
        if (link.socket)
            link.socket->disconnectFromHost();
}

void FakeWorkstation::resetConnections()
{
    for (Link &link : m_links)
        if (link.socket) {
            // A zero linger makes the close a reset (RST) instead of an orderly FIN.
            const linger hard{1, 0};
            ::setsockopt(static_cast<int>(link.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            link.socket->abort();
        }
}

QByteArray FakeWorkstation::messageControlId(const QByteArray &block)
{
    QByteArray first = block.left(block.indexOf('\r'));
    if (first.startsWith('\x0b'))
        first.remove(0, 1);
    // MSH-1 is the separator itself, so piece 1 of the split is MSH-2 and piece 9 is MSH-10. With
    // fewer pieces value() gives an empty array.
    return first.split('|').value(9);
}

QByteArray FakeWorkstation::acknowledgement(const QByteArray &block, const QByteArray &code)
{
    // For a block with id 17 and code AA, the reply has ACK17 as its own MSH-10 and carries
    // MSA|AA|17.
    const QByteArray id = messageControlId(block);
    return "\x0b" "MSH|^~\\&|ZEV|ZEV_LAB|QUORVEL|PELMOR|20260101120000||ACK|ACK" + id + "|P|2.3\r"
           "MSA|" + code + "|" + id + "\r\x1c\r";
}

void FakeWorkstation::attach(QTcpSocket *socket, bool outgoing)
{
    const int connection = connectionCount();
    socket->setParent(this);
    m_links.push_back(Link{socket, outgoing, {}, {}, {}});
    connect(socket, &QIODevice::readyRead, this, [this, connection] { onReadyRead(connection); });
    // The deletion turns the link's QPointer to null; the link itself, with what it received,
    // stays.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

void FakeWorkstation::onReadyRead(int connection)
{
    // By index, not by reference: an answer may open a connection and so move the links.
    const QByteArray bytes = m_links[connection].socket->readAll();
    m_links[connection].received += bytes;
    m_received += bytes;
    m_links[connection].pending += bytes;
    for (;;) {
        QByteArray &pending = m_links[connection].pending;
        // A block may arrive in parts: without its FS CR it stays in pending for the next read.
        // Two blocks in one read take two passes.
        const qsizetype end = pending.indexOf("\x1c\r");
        if (end < 0)
            break;
        const QByteArray block = pending.left(end + 2);
        pending.remove(0, end + 2);
        m_links[connection].messages.append(block);
        m_messages.append(block);
        const QByteArray answer = m_answer ? m_answer(block) : QByteArray();
        if (!answer.isEmpty())
            sendOn(connection, answer);
    }
}

SilentHost::SilentHost()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = bindToFreePort(m_listener, INADDR_LOOPBACK);
    if (address.sin_port == 0 || ::listen(m_listener, 0) != 0)
        return;
    // The kernel completes this connection although it is never accepted, and it then occupies the
    // queue. m_port is set only after that, so a port other than 0 means the queue is taken.
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_filler >= 0 && ::connect(m_filler, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        m_port = ntohs(address.sin_port);
}

SilentHost::~SilentHost()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

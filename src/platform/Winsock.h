#pragma once

#include "Ansi.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace platform {

// One TCP socket as the engine's socket controls know it: a client that connects to a host and
// port, or a listener whose connection requests another control (or the same one, once closed)
// accepts. The calls return at once; what happens later arrives as a signal from the event loop,
// never from inside the call that caused it. Close() is synchronous: afterwards State() is 0 and
// no event of the old connection arrives any more. A handler may close, reuse or delete the
// control while its own event runs: the event touches the control no more once its signal is out
// (deleteLater is still the safe way to delete a QObject from its own handler).
//
// Calls that cannot be done in the present state throw Error with the control's numbers
// (40006, 40020); Listen() throws the bind failure (10048 address in use, 10049, 10013).
// Failures that come later (connection refused, timed out, host not found, a listener that can
// take in no more connections) arrive as error(), after which State() is 9 until Close().
// The peer's closing arrives as peerClosed() with State() 8; data still waiting can be read.
// A reset by the peer is reported the same way, since the socket library does not tell the two apart.
//
// Socket data are bytes; the engine's text is in the ANSI code page (GetText, PeekText, SendData
// of a QString convert through it).
class Winsock : public QObject {
    Q_OBJECT

public:
    enum StateConstants : int {
        sckClosed = 0,
        sckOpen = 1,
        sckListening = 2,
        sckConnectionPending = 3,
        sckResolvingHost = 4,
        sckHostResolved = 5,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,   // the peer is closing
        sckError = 9,
    };

    enum ProtocolConstants : int { sckTCPProtocol = 0, sckUDPProtocol = 1 };

    enum ErrorConstants : int {
        sckInvalidPropertyValue = 380,
        sckBadState = 40006,
        sckInvalidArg = 40014,
        sckInvalidOp = 40020,
        sckPermissionDenied = 10013,
        sckMsgTooBig = 10040,
        sckAddressInUse = 10048,
        sckAddressNotAvailable = 10049,
        sckNetworkSubsystemFailed = 10050,
        sckNetworkUnreachable = 10051,
        sckConnectAborted = 10053,
        sckConnectionReset = 10054,
        sckNoBufferSpace = 10055,
        sckTimedout = 10060,
        sckConnectionRefused = 10061,
        sckHostNotFound = 11001,
    };

    explicit Winsock(QObject *parent = nullptr);
    ~Winsock() override;

    int State() const;

    // Only TCP is offered; UDP is refused with 380.
    int Protocol() const { return sckTCPProtocol; }
    void setProtocol(int protocol);

    // The addresses of the present or the last connection; a close leaves them as they were.
    QString RemoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString &host) { m_remoteHost = host; }
    QString RemoteHostIP() const { return m_remoteHostIP; }
    int RemotePort() const { return m_remotePort; }
    void setRemotePort(int port);
    int LocalPort() const { return m_localPort; }
    void setLocalPort(int port);   // only while closed (40020 otherwise); 0 lets Listen pick one
    QString LocalIP() const;

    // Starts the connection to RemoteHost and RemotePort (or to the given ones, which become them).
    // Only while closed (40020 otherwise). The outcome is connected() or error().
    void Connect();
    void Connect(const QString &host, int port);

    // Listens on LocalPort on every IPv4 address. Only while closed (40020 otherwise).
    void Listen();

    // Takes the connection that a listener's connectionRequest() handed out. Only while closed
    // (40020); an id that is not (or no longer) waiting gives 40014. The control is connected at
    // once; no connected() follows. A request that no handler accepts is refused when its
    // event's handlers have returned.
    void Accept(qint64 requestID);
    // The peer address of a connection request still waiting for its Accept ("" for an id that
    // is not waiting), so a listener can check who asks before it takes the connection.
    static QString RequestRemoteHostIP(qint64 requestID);

    // Queues the data for sending. Refused with 40006 unless connected: a control that is still
    // connecting, or whose peer has gone, must not swallow the data.
    void SendData(const QByteArray &data);
    void SendData(const QString &text);

    // The data waiting: GetData takes it (all of it, or at most maxLength bytes from its start),
    // PeekData leaves it. Readable while connected and after the peer closed or an error; 40006
    // while closed, listening or connecting.
    QByteArray GetData();
    QByteArray GetData(qint64 maxLength);
    QByteArray PeekData() const;
    QString GetText() { return fromAnsi(GetData()); }
    QString PeekText() const { return fromAnsi(PeekData()); }
    qint64 BytesReceived() const;
    // The descriptor of the present connection, -1 when there is none.
    qintptr SocketHandle() const;

    // Ends the connection or the listening at once. Data already handed to SendData still goes
    // out before the connection closes. Closing a closed control does nothing.
    void Close();

    // The control's description of an error number ("" for one it does not know).
    static QString errorDescription(int number);
    // The control's error number for a failure of the socket library.
    static int errorNumber(QAbstractSocket::SocketError error);

Q_SIGNALS:
    void connected();                         // the Connect event
    void connectionRequest(qint64 requestID); // the ConnectionRequest event of a listener
    void dataArrival(qint64 bytesTotal);      // the DataArrival event
    void peerClosed();                        // the Close event: the peer closed the connection
    void error(int number, const QString &description);  // the Error event

private:
    void requireClosed() const;
    void requireReadable() const;
    void adopt(QTcpSocket *socket);
    void release();
    // Runs the event later from the event loop, unless a Close() came in between.
    template <typename F> void post(F &&event);
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError socketError);
    // Reports the end of the connection (or of the listening) as the Error event, once.
    void postError(QAbstractSocket::SocketError socketError, const QString &libraryText);
    void onNewConnection();

    QTcpSocket *m_socket = nullptr;
    QTcpServer *m_server = nullptr;
    int m_state = sckClosed;
    quint64 m_generation = 0;    // counts connections; an event of an older one is dropped
    bool m_ended = false;        // the end of this connection (error or peer close) is reported
    bool m_arrivalPosted = false;
    QString m_remoteHost;
    QString m_remoteHostIP;
    QString m_localIP;
    int m_remotePort = 0;
    int m_localPort = 0;
};

} // namespace platform

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <vector>

// A laboratory workstation on 127.0.0.1 for the engine's socket tests. On its order side it
// listens for the engine's client sockets, records what they send and can answer every complete
// block; on its result side it connects to the engine's listener and sends what the test gives it.
// Connections are numbered in the order they appear (accepted or made) and keep their number, and
// what they received, after they close. Nothing here blocks: tests wait with QTRY_*.
class FakeWorkstation : public QObject {
    Q_OBJECT

public:
    explicit FakeWorkstation(QObject *parent = nullptr);
    ~FakeWorkstation() override;

    // Listens on a free port of 127.0.0.1; returns it, 0 when it could not.
    quint16 listen();
    quint16 port() const { return m_server.serverPort(); }

    // Opens the result connection to an engine listener on 127.0.0.1; isConnected() tells when it is up.
    void connectTo(quint16 port);
    bool isConnected() const;
    // Writes on the result connection.
    void send(const QByteArray &bytes);
    // Writes on connection i (for instance an answer on an order connection).
    void sendOn(int connection, const QByteArray &bytes);

    int connectionCount() const;                     // every connection so far
    int openConnectionCount() const;
    QByteArray received() const;                     // all bytes of every connection, in arrival order
    QByteArray received(int connection) const;
    QList<QByteArray> messages() const;              // complete blocks (up to and including FS CR), in order
    QList<QByteArray> messages(int connection) const;

    // Called for every complete block; what it returns (unless empty) goes back on the same connection.
    using Answer = std::function<QByteArray(const QByteArray &block)>;
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // A framed acknowledgement of a block: MSH with MSH-10 "ACK" + the block's id, MSA with the code
    // and the block's MSH-10.
    static QByteArray acknowledgement(const QByteArray &block, const QByteArray &code = "AA");
    // MSH-10 of a block ("" when its first segment has fewer fields).
    static QByteArray messageControlId(const QByteArray &block);

    // The workstation closes every connection, in the orderly way, or resets them.
    void closeConnections();
    void resetConnections();

private:
    struct Link {
        QPointer<QTcpSocket> socket;
        bool outgoing = false;
        QByteArray received;
        QByteArray pending;
        QList<QByteArray> messages;
    };

    void attach(QTcpSocket *socket, bool outgoing);
    void onReadyRead(int connection);

    QTcpServer m_server;
    std::vector<Link> m_links;
    QByteArray m_received;
    QList<QByteArray> m_messages;
    Answer m_answer;
};

// A host on 127.0.0.1 that never answers a connection: its listener's queue is full (one waiting
// connection fills a queue of length 0), so the kernel drops every further SYN and a client that
// connects to port() stays in the making for minutes.
class SilentHost {
public:
    SilentHost();
    ~SilentHost();
    SilentHost(const SilentHost &) = delete;
    SilentHost &operator=(const SilentHost &) = delete;

    quint16 port() const { return m_port; }  // 0 when it could not be set up

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

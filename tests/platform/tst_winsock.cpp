/*
 * Drives a Winsock control against a fake peer over the loopback interface and checks the states,
 * events, data and error numbers it gives. Each test starts with a fresh control and a fresh peer,
 * which the fixture deletes afterwards. A wrong call shows up at once as a thrown Error, while
 * connects, arrivals and closes are reported from the event loop, so the tests wait for them with
 * the QTRY macros, which keep that loop running. Handlers that accept, close or delete a control
 * run inside its own signals, and several tests depend on exactly that.
 */
#include "FakeWorkstation.h"
#include "ReservedPort.h"

#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::Winsock;

namespace {

// The number of the Error a call throws, 0 when it throws none.
template <typename F> long errorOf(F &&call)
{
    try {
        call();
    } catch (const platform::Error &e) {
        // Just this exception type is turned into a number; anything else thrown passes through
        // and fails the test.
        return e.number();
    }
    return 0;
}

// Every event of a control, in the order they arrived.
struct Events {
    // One list for all signals keeps their order relative to each other, which a separate spy for
    // each signal would lose.
    QStringList list;
    // The lambdas hold this and have no context object, so an Events must stay where it was built
    // and live as long as the control can still emit.
    explicit Events(Winsock &ws)
    {
        QObject::connect(&ws, &Winsock::connected, [this] { list << QStringLiteral("connect"); });
        QObject::connect(&ws, &Winsock::connectionRequest, [this](qint64) { list << QStringLiteral("request"); });
        QObject::connect(&ws, &Winsock::dataArrival, [this](qint64) { list << QStringLiteral("data"); });
        QObject::connect(&ws, &Winsock::peerClosed, [this] { list << QStringLiteral("close"); });
        QObject::connect(&ws, &Winsock::error, [this](int n, const QString &) { list << QStringLiteral("error %1").arg(n); });
    }
};

// Takes every descriptor the process may still open (its soft limit lowered to a few above those
// in use) and gives them back, and the limit, when it goes.
class DescriptorsExhausted {
public:
    DescriptorsExhausted()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // POSIX hands out the lowest free descriptor, so this number shows where the free range
        // starts.
        const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (probe < 0)
            return;
        ::close(probe);
        rlimit low = m_saved;
        // The limit is an exclusive upper bound: with 0 to 9 in use the probe is 10, the limit
        // becomes 26, and 10 to 25 can still be opened. Only the soft limit is changed, so the old
        // one can be restored without privileges.
        low.rlim_cur = static_cast<rlim_t>(probe) + 16;
        // The limit is lowered, not raised. On this early return nothing has been taken and
        // isSet() stays false.
        if (low.rlim_cur > m_saved.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &low) != 0)
            return;
        // Opens until the system refuses; the loop ends on the first failure.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.push_back(fd);
    }
    ~DescriptorsExhausted()
    {
        // Also right after an early return in the constructor: nothing is closed and the saved
        // limit is written back unchanged.
        for (int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // Must be checked before relying on the shortage, since the constructor reports no failure in
    // any other way.
    bool isSet() const { return !m_taken.empty(); }

private:
    rlimit m_saved{};
    std::vector<int> m_taken;
};

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a matching _data slot exists.
class TestWinsock : public QObject {
    Q_OBJECT

    FakeWorkstation *fake = nullptr;
    // A plain pointer, so that a test can take the control over and leave null behind for
    // cleanup().
    Winsock *ws = nullptr;

    // The control connected to the fake workstation's order side.
    void connectToFake()
    {
        // A failed check in here returns from this helper alone; the calling test goes on, though
        // already marked as failed.
        QVERIFY(fake->listen());
        ws->Connect(QStringLiteral("127.0.0.1"), fake->port());
        QTRY_COMPARE(ws->State(), int(Winsock::sckConnected));
        // The client can count as connected before the peer's program has taken the connection in,
        // so both sides are waited for.
        QTRY_COMPARE(fake->openConnectionCount(), 1);
    }

private Q_SLOTS:
    void init()
    {
        fake = new FakeWorkstation;
        ws = new Winsock;
    }
    void cleanup()
    {
        // Does nothing when a test has set the pointer to null.
        delete ws;
        delete fake;
    }

    void exchangesDataWithAPeerBothWays()
    {
        Events events(*ws);
        QVERIFY(fake->listen());
        ws->Connect(QStringLiteral("127.0.0.1"), fake->port());
        // Even on loopback the connection is not complete when Connect returns; the event loop has
        // to run first.
        QCOMPARE(ws->State(), int(Winsock::sckConnecting));
        // Still connecting: the data is refused, not swallowed.
        QCOMPARE(errorOf([&] { ws->SendData(QByteArray("lost")); }), long(Winsock::sckBadState));
        QTRY_COMPARE(ws->State(), int(Winsock::sckConnected));
        QCOMPARE(events.list, QStringList{QStringLiteral("connect")});
        QCOMPARE(ws->RemoteHost(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ws->RemoteHostIP(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ws->RemotePort(), int(fake->port()));
        // Both ends share one address, so equal ports would mean that local and remote had been
        // mixed up.
        QVERIFY(ws->LocalPort() > 0 && ws->LocalPort() != ws->RemotePort());
        QCOMPARE(ws->LocalIP(), QStringLiteral("127.0.0.1"));
        // A connected control refuses a second Connect and keeps its connection, as the exchange
        // below shows.
        QCOMPARE(errorOf([&] { ws->Connect(QStringLiteral("127.0.0.1"), fake->port()); }), long(Winsock::sckInvalidOp));

        // Text goes out in the ANSI code page, bytes as they are; the workstation acknowledges the block.
        fake->setAnswer([](const QByteArray &block) { return FakeWorkstation::acknowledgement(block); });
        QSignalSpy arrivals(ws, &Winsock::dataArrival);
        ws->SendData(QStringLiteral("\x0bMSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|20260101||ORM^O01|C0000000000042|P|2.3\r"
                                    "PID|1||H1||Jos\u00e9\u20ac\r"));
        // The block's end goes out in a second call, yet the peer must see one message: calls to
        // SendData do not mark message borders.
        ws->SendData(QByteArray("\x1c\r"));
        QTRY_COMPARE(fake->messages().size(), 1);
        // In the code page é is the single byte E9 and € is 80, where UTF-8 would need two and
        // three bytes.
        QVERIFY(fake->messages().at(0).endsWith("\rPID|1||H1||Jos\xe9\x80\r\x1c\r"));
        // Peeking can be repeated while waiting; GetData in this condition would throw away a
        // partly received answer on each try.
        QTRY_VERIFY(ws->PeekData().endsWith("\rMSA|AA|C0000000000042\r\x1c\r"));
        QVERIFY(!arrivals.isEmpty());
        // Takes the whole acknowledgement out, so that the byte counts below cover the next answer
        // alone.
        QVERIFY(ws->GetData().startsWith("\x0bMSH|"));

        arrivals.clear();
        const QByteArray answer("\x0bMSA|AA|O'Neil\xe9\r\x1c\r");
        fake->sendOn(0, answer);
        QTRY_COMPARE(ws->BytesReceived(), qint64(answer.size()));
        QTRY_VERIFY(!arrivals.isEmpty());
        // The last signal must carry the count of all bytes waiting, 18 here, even if the answer
        // came in several pieces.
        QCOMPARE(arrivals.last().at(0).toLongLong(), qint64(answer.size()));
        QCOMPARE(ws->PeekData(), answer);
        QCOMPARE(ws->PeekText(), QStringLiteral("\x0bMSA|AA|O'Neil\u00e9\r\x1c\r"));
        QCOMPARE(ws->BytesReceived(), qint64(answer.size()));   // peeking takes nothing
        // A bounded read takes the start only and leaves the rest waiting.
        QCOMPARE(ws->GetData(4), answer.left(4));
        // 18 bytes less the 4 taken leaves 14.
        QCOMPARE(ws->BytesReceived(), qint64(answer.size() - 4));
        // A bound of zero takes nothing and does not mean "everything"; the next read still finds
        // all 14 bytes.
        QCOMPARE(ws->GetData(0), QByteArray());
        QCOMPARE(ws->GetData(), answer.mid(4));
        QCOMPARE(ws->BytesReceived(), qint64(0));
        // While connected, reading an empty buffer gives an empty result and no error. On a closed
        // control it throws.
        QCOMPARE(ws->GetText(), QString());
    }

    void connectsByHostName()
    {
        Events events(*ws);
        QVERIFY(fake->listen());
        ws->setRemoteHost(QStringLiteral("localhost"));
        ws->setRemotePort(fake->port());
        // Without arguments Connect uses the host and port set as properties.
        ws->Connect();
        // A name adds a lookup stage before connecting; a numeric address goes straight to
        // sckConnecting.
        QCOMPARE(ws->State(), int(Winsock::sckResolvingHost));
        // An address of the name that refuses (::1, where it resolves to it) is no error while another answers.
        QTRY_COMPARE(ws->State(), int(Winsock::sckConnected));
        QCOMPARE(events.list, QStringList{QStringLiteral("connect")});
        // The host stays as it was given, while RemoteHostIP tells which address answered.
        QCOMPARE(ws->RemoteHost(), QStringLiteral("localhost"));
        QCOMPARE(ws->RemoteHostIP(), QStringLiteral("127.0.0.1"));
    }

    void refusedConnectionRaisesErrorFromTheEventLoop()
    {
        QSignalSpy errors(ws, &Winsock::error);
        const ReservedPort refusing;
        ws->Connect(QStringLiteral("127.0.0.1"), refusing.number());
        // This machine refuses at once, inside the call; the event still comes later.
        QCOMPARE(errors.count(), 0);
        QCOMPARE(ws->State(), int(Winsock::sckConnecting));
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), int(Winsock::sckConnectionRefused));
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Connection is forcefully rejected"));
        QCOMPARE(ws->State(), int(Winsock::sckError));
        QCOMPARE(errorOf([&] { ws->SendData(QByteArray("x")); }), long(Winsock::sckBadState));
        QCOMPARE(errorOf([&] { ws->Connect(); }), long(Winsock::sckInvalidOp));   // an error must be closed first

        ws->Close();
        QCOMPARE(ws->State(), int(Winsock::sckClosed));
        // errorOf() yields just the number, so the description needs its own try block.
        try {
            ws->SendData(QStringLiteral("x"));
            QFAIL("sent on a closed control");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), long(Winsock::sckBadState));
            QCOMPARE(e.description(),
                     QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
        }
        QCOMPARE(errorOf([&] { ws->GetData(); }), long(Winsock::sckBadState));
        QCOMPARE(errorOf([&] { ws->GetData(1); }), long(Winsock::sckBadState));
        // Connect again with the properties set before.
        QVERIFY(fake->listen());
        // Only the port changes; the host is still the one passed to the refused Connect.
        ws->setRemotePort(fake->port());
        ws->Connect();
        QTRY_COMPARE(ws->State(), int(Winsock::sckConnected));
        QCOMPARE(errors.count(), 1);
    }

    void listenerRequestIsAccepted_data()
    {
        QTest::addColumn<bool>("sameControl");
        QTest::newRow("on a second control") << false;
        QTest::newRow("on the listener, closed first") << true;
    }
    void listenerRequestIsAccepted()
    {
        QFETCH(bool, sameControl);
        // The handler below refers to these locals, so they are declared ahead of it and live to
        // the end of the test.
        Winsock second;
        Winsock *const accepting = sameControl ? ws : &second;
        // Port 0 lets the system choose a free one; LocalPort() tells which after Listen().
        ws->setLocalPort(0);
        ws->Listen();
        QCOMPARE(ws->State(), int(Winsock::sckListening));
        const int port = ws->LocalPort();
        QVERIFY(port > 0);
        QList<qint64> ids;
        connect(ws, &Winsock::connectionRequest, this, [&](qint64 id) {
            ids << id;
            // A listening control has to be closed before it can accept for itself. The request id
            // must outlive that Close, as it is used right after.
            if (ws->State() != Winsock::sckClosed && sameControl)
                ws->Close();
            // The accept happens inside the signal, because a request nobody has taken by the end
            // of it is refused.
            accepting->Accept(id);
        });
        QSignalSpy arrivals(accepting, &Winsock::dataArrival);

        // The workstation sends at once; what arrives before the accept is not lost.
        fake->connectTo(quint16(port));
        fake->send("\x0bMSH|result\r\x1c\r");
        QTRY_COMPARE(ids.size(), 1);
        QCOMPARE(accepting->State(), int(Winsock::sckConnected));
        // Accepting on a second control leaves the listener free for further requests.
        QCOMPARE(ws->State(), sameControl ? int(Winsock::sckConnected) : int(Winsock::sckListening));
        // An accepted connection keeps the port it was listened on; only the remote end has a
        // different one.
        QCOMPARE(accepting->LocalPort(), port);
        QCOMPARE(accepting->RemoteHostIP(), QStringLiteral("127.0.0.1"));
        QVERIFY(accepting->RemotePort() > 0 && accepting->RemotePort() != port);
        QTRY_COMPARE(accepting->PeekData(), QByteArray("\x0bMSH|result\r\x1c\r"));
        QVERIFY(!arrivals.isEmpty());
        accepting->SendData(QByteArray("\x0bMSA|AA\r\x1c\r"));
        QTRY_COMPARE(fake->received(0), QByteArray("\x0bMSA|AA\r\x1c\r"));
        Winsock late;
        QCOMPARE(errorOf([&] { late.Accept(ids.first()); }), long(Winsock::sckInvalidArg));   // taken already
    }

    // Both ends the engine holds probe an idle peer, so one that vanished without closing (power
    // cut, cable pulled) cannot keep the connection, and with it the result port, for ever.
    void connectionsProbeAnIdlePeer()
    {
        // Gives -1 without a usable socket, 0 with keep-alive off, and otherwise the idle seconds
        // before the first probe.
        const auto probes = [](const Winsock &control) {
            const int fd = static_cast<int>(control.SocketHandle());
            int on = 0, idle = 0;
            socklen_t len = sizeof on;
            if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &len) != 0)
                return -1;
            // getsockopt writes the length back, so it is set again before the second call.
            len = sizeof idle;
            ::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &len);
            return on ? idle : 0;
        };
        connectToFake();
        QCOMPARE(probes(*ws), 60);

        Winsock listener, accepted;
        listener.setLocalPort(0);
        listener.Listen();
        connect(&listener, &Winsock::connectionRequest, this, [&](qint64 id) { accepted.Accept(id); });
        fake->connectTo(quint16(listener.LocalPort()));
        QTRY_COMPARE(accepted.State(), int(Winsock::sckConnected));
        QCOMPARE(probes(accepted), 60);
        // A control that was never opened has no descriptor to give.
        QCOMPARE(Winsock().SocketHandle(), qintptr(-1));
    }

    void requestNobodyAcceptsIsRefused()
    {
        ws->Listen();
        // The spy records the request but accepts nothing, which is what makes the listener drop
        // it.
        QSignalSpy requests(ws, &Winsock::connectionRequest);
        fake->connectTo(quint16(ws->LocalPort()));
        QTRY_COMPARE(requests.count(), 1);
        QTRY_COMPARE(fake->openConnectionCount(), 0);
        Winsock late;
        QCOMPARE(errorOf([&] { late.Accept(requests.at(0).at(0).toLongLong()); }), long(Winsock::sckInvalidArg));
        QCOMPARE(ws->State(), int(Winsock::sckListening));
    }

    void peerClosingRaisesClose_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("orderly close") << false;
        QTest::newRow("reset") << true;
    }
    void peerClosingRaisesClose()
    {
        QFETCH(bool, reset);
        connectToFake();
        // Created after the connection is up, so "connect" is not in the list.
        Events events(*ws);
        const int remotePort = ws->RemotePort();
        if (reset) {
            fake->resetConnections();
        } else {
            fake->sendOn(0, "last words");
            QTRY_COMPARE(fake->openConnectionCount(), 1);
            fake->closeConnections();
        }
        QTRY_VERIFY(events.list.contains(QStringLiteral("close")));
        // The control stays in sckClosing until its owner calls Close(), which keeps unread data
        // and the peer's details available.
        QCOMPARE(ws->State(), int(Winsock::sckClosing));
        QCOMPARE(events.list.last(), QStringLiteral("close"));
        // A reset is reported as a close too, so handlers need not tell the two endings apart.
        QVERIFY(!events.list.join(u' ').contains(QStringLiteral("error")));
        if (!reset) {
            QCOMPARE(events.list, (QStringList{QStringLiteral("data"), QStringLiteral("close")}));
            QCOMPARE(ws->GetData(), QByteArray("last words"));   // still readable after the close
        }
        QCOMPARE(errorOf([&] { ws->SendData(QByteArray("x")); }), long(Winsock::sckBadState));
        QCOMPARE(ws->RemotePort(), remotePort);
        ws->Close();
        QCOMPARE(ws->State(), int(Winsock::sckClosed));
    }

    void closeIsSynchronousAndSilencesTheOldConnection()
    {
        connectToFake();
        // Saved now to be compared after the close, when the control must still give the same
        // values.
        const QString remoteHost = ws->RemoteHost(), remoteIP = ws->RemoteHostIP();
        const int remotePort = ws->RemotePort(), localPort = ws->LocalPort();
        Events events(*ws);
        // Closed from inside its own event.
        const QByteArray order(4 << 20, 'O');
        connect(ws, &Winsock::dataArrival, this, [&] {
            ws->SendData(order);
            ws->Close();
            QCOMPARE(ws->State(), int(Winsock::sckClosed));
        });
        fake->sendOn(0, "result");
        // What was handed over before the close still arrives whole.
        QTRY_COMPARE(fake->received(0).size(), order.size());
        // Nothing of the old connection is reported any more: neither its data nor its end.
        fake->sendOn(0, "more");
        fake->closeConnections();
        QTRY_COMPARE(fake->openConnectionCount(), 0);
        // One more pass of the event loop gives a late event the chance to show up before the list
        // is compared.
        QCoreApplication::processEvents();
        QCOMPARE(events.list, QStringList{QStringLiteral("data")});
        QCOMPARE(ws->State(), int(Winsock::sckClosed));
        // Close() discards what was received. The count then reads 0 without an error, while
        // peeking throws.
        QCOMPARE(ws->BytesReceived(), qint64(0));
        QCOMPARE(errorOf([&] { ws->PeekData(); }), long(Winsock::sckBadState));
        // The engine reads these in its close and error handlers.
        QCOMPARE(ws->RemoteHost(), remoteHost);
        QCOMPARE(ws->RemoteHostIP(), remoteIP);
        QCOMPARE(ws->RemotePort(), remotePort);
        QCOMPARE(ws->LocalPort(), localPort);
        ws->Close();   // closing twice does nothing
        ws->setLocalPort(0);
        QCOMPARE(ws->LocalPort(), 0);
    }

    void closeDropsEventsAlreadyOnTheirWay()
    {
        connectToFake();
        Winsock other;
        other.Connect(QStringLiteral("127.0.0.1"), fake->port());
        QTRY_COMPARE(other.State(), int(Winsock::sckConnected));
        // The peer must hold both connections before it closes them, or the two ends could not be
        // reported together.
        QTRY_COMPARE(fake->openConnectionCount(), 2);
        // Both ends are reported in one pass of the event loop; whichever comes first closes the other.
        int closes = 0;
        // If the second control's event were still delivered after its Close(), the count would
        // reach 2.
        connect(ws, &Winsock::peerClosed, this, [&] { ++closes; other.Close(); });
        connect(&other, &Winsock::peerClosed, this, [&] { ++closes; ws->Close(); });
        fake->closeConnections();
        QTRY_COMPARE(closes, 1);
        QTRY_COMPARE(fake->openConnectionCount(), 0);
        QCoreApplication::processEvents();
        // The wait above ends as soon as the count is 1; checking again after another pass catches
        // a second event that came later.
        QCOMPARE(closes, 1);
    }

    void handlerMayDeleteItsControl()
    {
        connectToFake();
        QPointer<Winsock> control(ws);
        // The test now owns the control, so cleanup() must not delete it again. The QPointer turns
        // null by itself once the control is gone.
        ws = nullptr;
        connect(control, &Winsock::dataArrival, this, [&] { control->deleteLater(); });
        // Deletes the control in the middle of its own signal, so the control may not touch its
        // members after emitting. The handler above covers the milder case of a deferred deletion.
        connect(control, &Winsock::peerClosed, this, [&] { delete control.data(); });
        fake->sendOn(0, "data");
        fake->closeConnections();
        QTRY_VERIFY(control.isNull());
        QTRY_COMPARE(fake->openConnectionCount(), 0);
        QCoreApplication::processEvents();
    }

    // A connection that comes while the process has no descriptor left cannot be taken in. The
    // listener reports it as its Error (it would otherwise go on showing listening while it takes
    // no connection ever again), and listens again once closed.
    void listenerOutOfDescriptorsRaisesError()
    {
        Events events(*ws);
        ws->Listen();
        const int port = ws->LocalPort();
        // Opened before the descriptors run out, since the client needs one of its own.
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(client >= 0);
        {
            // The inner block ends the shortage before the listener is tried again, as listening
            // anew needs a descriptor.
            DescriptorsExhausted exhausted;
            if (!exhausted.isSet())
                QSKIP("the descriptor limit cannot be lowered here");
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<quint16>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The connect succeeds because the system completes it in the listener's queue; it is
            // taking it from there that needs a descriptor.
            QCOMPARE(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            QTRY_VERIFY(!events.list.isEmpty());
        }
        ::close(client);
        QCOMPARE(events.list, QStringList{QStringLiteral("error 10055")});
        QCOMPARE(ws->State(), int(Winsock::sckError));
        ws->Close();
        // The same port is asked for again, which shows that the failed listener had let go of it.
        ws->setLocalPort(port);
        ws->Listen();
        fake->connectTo(quint16(port));
        QTRY_COMPARE(events.list.size(), 2);
        QCOMPARE(events.list.last(), QStringLiteral("request"));
    }

    void listenOnAPortInUseRaises10048()
    {
        QTcpServer holder;
        // Held on all IPv4 addresses, so the port is taken whichever of them the control tries.
        QVERIFY(holder.listen(QHostAddress::AnyIPv4, 0));
        ws->setLocalPort(holder.serverPort());
        try {
            ws->Listen();
            QFAIL("listened on a port in use");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), long(Winsock::sckAddressInUse));
            QCOMPARE(e.description(), QStringLiteral("Address in use"));
        }
        // A failed Listen throws at once and leaves the control closed, so it can be tried again
        // without Close(). A refused connection ends in sckError instead.
        QCOMPARE(ws->State(), int(Winsock::sckClosed));
        QCOMPARE(ws->LocalPort(), int(holder.serverPort()));
        // Ports end at 65535, so 70000 is rejected when the property is set and not later in
        // Listen().
        QCOMPARE(errorOf([&] { ws->setLocalPort(70000); }), long(Winsock::sckInvalidPropertyValue));
        ws->setLocalPort(0);
        ws->Listen();
        // The port is fixed while listening; even 0, the value set just before, is refused.
        QCOMPARE(errorOf([&] { ws->setLocalPort(0); }), long(Winsock::sckInvalidOp));
        QCOMPARE(errorOf([&] { ws->Listen(); }), long(Winsock::sckInvalidOp));
    }
};

// Sets up a QCoreApplication, which provides the event loop the tests need without a display.
QTEST_GUILESS_MAIN(TestWinsock)
#include "tst_winsock.moc"

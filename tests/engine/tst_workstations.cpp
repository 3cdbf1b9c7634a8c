#include "FakeWorkstation.h"
#include "LogText.h"
#include "OrderFixture.h"
#include "SocketWorld.h"

#include "core/WriteLog.h"
#include "engine/WorkstationConnection.h"
#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QFrame>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

using platform::Winsock;
using World = SocketWorld;

const QString kOk = QStringLiteral("\r\n");

} // namespace

class TestWorkstations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- Loading the rows and connecting ----

    void selectedRowsConnect_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QList<int>>("connecting");
        QTest::newRow("second row ticked") << QStringList{"N", "Y", ""} << QList<int>{1};
        QTest::newRow("both ticked") << QStringList{"Y", "Y", ""} << QList<int>{0, 1};
        QTest::newRow("no pick yet in this process") << QStringList{} << QList<int>{};
        QTest::newRow("fewer positions than rows") << QStringList{"Y"} << QList<int>{0};
    }
    void selectedRowsConnect()
    {
        QFETCH(QStringList, selection);
        QFETCH(QList<int>, connecting);
        World w;
        arrSelectedWorkstation = selection;
        frmMessageWindow &win = w.window();

        win.getLISWorkStations();

        QCOMPARE(frmMessageWindow::intWorkstations, qint16(2));
        QCOMPARE(frmMessageWindow::intDeliveryRows, qint16(2));
        QVERIFY(frmMessageWindow::bolConnected);
        QCOMPARE(win.WorkstationCount(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(win.Workstation(i)->Selected, connecting.contains(i));
            QVERIFY(win.Workstation(i)->SectionID.isEmpty());
        }
        const WorkstationConnection *second = win.Workstation(1);
        QVERIFY(second->wsSocket && second->wsResultPort);
        for (const QTimer *timer : {second->tmrListen, second->tmrConnect, second->tmrTimer})
            QVERIFY(!timer->isActive());
        QCOMPARE(second->tmrConnect->interval(), 3600000);  // the new rows take their intervals by name

        const QString connectingLine = QStringLiteral("QUORVEL [") + w.hostPort() + QStringLiteral("]: Connecting to 127.0.0.1[")
                                       + w.hostPort() + QStringLiteral("]...");
        QCOMPARE(w.text().count(connectingLine), connecting.size());
        QCOMPARE(logText(LogGeneral).count(QStringLiteral("Connecting to 127.0.0.1[") + w.hostPort() + QStringLiteral("]...")),
                 connecting.size());
        for (int i = 0; i < 2; ++i) {
            if (!connecting.contains(i)) {
                QCOMPARE(w.client(i)->State(), int(Winsock::sckClosed));
                continue;
            }
            // Every element connects to the one host and request port.
            QVERIFY(waitForState(w.client(i), Winsock::sckConnected));
            QCOMPARE(w.client(i)->RemotePort(), int(w.ws.port()));
            QTRY_VERIFY(win.Workstation(i)->tmrConnect->isActive());
            QVERIFY(win.Workstation(i)->tmrListen->isActive());
            QVERIFY(!win.Workstation(i)->tmrTimer->isActive());
        }
        QTRY_COMPARE(w.ws.connectionCount(), connecting.size());
        QCOMPARE(win.tmrGetRequests->isActive(), !connecting.isEmpty());
        QVERIFY(logText(LogError).isEmpty());
    }

    // The connection check announces a connection once, hides the warning while connected, and
    // on a closed or closing socket raises the warning and connects again.
    void connectionCheck()
    {
        World w(1);
        arrSelectedWorkstation = {"Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        win.Show_Warning_Symbol(true);

        const QString source = QStringLiteral("QUORVEL [") + w.hostPort() + QStringLiteral("]: ");
        const QString success = QStringLiteral("Socket connection to 127.0.0.1[") + w.hostPort() + QStringLiteral("] successful!");
        win.tmrConnect_Timer(0);
        win.tmrConnect_Timer(0);
        QCOMPARE(w.text().count(source + success), 1);
        QCOMPARE(logText(LogGeneral).count(success), 1);
        QVERIFY(!win.tmrWarning->isActive());
        QVERIFY(win.pctReconnect->isHidden());

        // The workstation closes the order connection: the peer is closing.
        w.ws.closeConnections();
        QVERIFY(waitForState(w.client(0), Winsock::sckClosing));
        win.tmrConnect_Timer(0);
        QVERIFY(w.text().endsWith(source + QStringLiteral("Peer is closing the connection!")));
        QVERIFY(win.tmrWarning->isActive());
        QCOMPARE(w.client(0)->State(), int(Winsock::sckConnecting));
        QVERIFY(!frmMessageWindow::bolConnectAnnounced);
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QCOMPARE(w.ws.connectionCount(), 2);
        win.tmrConnect_Timer(0);
        QCOMPARE(w.text().count(source + success), 2);

        // A socket that is neither connected nor closing: "Cannot connect", and connect again.
        w.client(0)->Close();
        win.tmrConnect_Timer(0);
        QVERIFY(w.text().endsWith(source + QStringLiteral("Connecting to 127.0.0.1[") + w.hostPort() + QStringLiteral("]...") + kOk
                                  + source + QStringLiteral("Cannot connect to 127.0.0.1[") + w.hostPort() + QStringLiteral("]!")));
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("Cannot connect to 127.0.0.1[")));
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QVERIFY(logText(LogError).isEmpty());
    }

    // The host does not answer: the Error event reports the error (twice in the error log), raises
    // the warning and starts the reconnect timer, whose tick connects again, while the host is down.
    void hostDown()
    {
        World w(1);
        const ReservedPort refusing;
        const quint16 closed = refusing.number();
        strRequestPort = QString::number(closed);
        arrSelectedWorkstation = {"Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QTRY_VERIFY(win.Workstation(0)->tmrTimer->isActive());

        const QString message = QStringLiteral("Connection Error [10061] Connection is forcefully rejected!");
        QVERIFY(w.text().contains(QStringLiteral("QUORVEL [") + QString::number(closed) + QStringLiteral("]: ") + message));
        QCOMPARE(logText(LogError).count(message), 2);
        QVERIFY(logText(LogError).contains(QStringLiteral("Sender: QUORVEL\r\nReceiver: QUORVEL\r\nType: 3\r\nSocket: QUORVEL\r\n")));
        QVERIFY(win.tmrWarning->isActive());
        QVERIFY(!win.Workstation(0)->tmrConnect->isActive());

        win.tmrTimer_Timer(0);
        QVERIFY(!win.Workstation(0)->tmrTimer->isActive());
        QCOMPARE(w.text().count(QStringLiteral("Connecting to 127.0.0.1[")), 2);
        QTRY_VERIFY(win.Workstation(0)->tmrTimer->isActive());
        QCOMPARE(logText(LogError).count(message), 4);

        // Once the host answers, the next attempt connects and switches the alarm off.
        win.SetAlarm(true);
        strRequestPort = w.hostPort();
        win.tmrTimer_Timer(0);
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QTRY_VERIFY(!win.tmrAlarm->isActive());
        QVERIFY(!win.Workstation(0)->tmrTimer->isActive());
        QVERIFY(win.Workstation(0)->tmrConnect->isActive());
    }

    // A port setting that is not a number: getLISWorkStations raises it to its caller; in a timer
    // tick it is shown and logged, and the engine goes on.
    void portThatIsNoNumber()
    {
        World w(1);
        arrSelectedWorkstation = {"Y", ""};
        strRequestPort = QStringLiteral("19x8");
        frmMessageWindow &win = w.window();
        bool raised = false;
        try {
            win.getLISWorkStations();
        } catch (const platform::Error &e) {
            raised = e.number() == platform::err::TypeMismatch;
        }
        QVERIFY(raised);

        win.tmrTimer_Timer(0);
        QVERIFY(w.text().endsWith(QStringLiteral("QUORVEL:  Type mismatch")));
        QVERIFY(logText(LogError).contains(QStringLiteral("Type mismatch")));
        QCOMPARE(w.client(0)->State(), int(Winsock::sckClosed));
    }

    // ---- The listener ----

    void listener()
    {
        World w(1);
        arrSelectedWorkstation = {"Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));

        const QString listening = QStringLiteral("QUORVEL [") + w.result() + QStringLiteral("]:  Listening to port ") + w.result()
                                  + QStringLiteral("...");
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
        QCOMPARE(w.listener(0)->LocalPort(), int(w.resultPort));
        QCOMPARE(w.text().count(listening), 1);
        win.tmrListen_Timer(0);  // listening: nothing to do
        QCOMPARE(w.text().count(listening), 1);

        // The workstation connects: the listener takes the connection and no longer listens.
        FakeWorkstation results;
        results.connectTo(w.resultPort);
        QVERIFY(waitForState(w.listener(0), Winsock::sckConnected));
        QTRY_VERIFY(results.isConnected());
        QVERIFY(w.text().contains(QRegularExpression(QStringLiteral("QUORVEL \\[") + w.result()
                                                     + QStringLiteral("\\]: Connection request \\d+ from 127\\.0\\.0\\.1 accepted!"))));
        QVERIFY(logText(LogGeneral).contains(QStringLiteral(" from 127.0.0.1 accepted!")));
        win.tmrListen_Timer(0);  // connected: nothing to do
        QCOMPARE(w.text().count(listening), 1);

        // The workstation closes its connection: the next tick listens again.
        results.closeConnections();
        QVERIFY(waitForState(w.listener(0), Winsock::sckClosing));
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
        QCOMPARE(w.text().count(listening), 2);
        QVERIFY(logText(LogError).isEmpty());
    }

    // Results come from the host only: a request from another address is refused, logged, and the
    // listener goes on listening.
    void listenerTakesTheHostOnly()
    {
        World w(1);
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();  // nothing selected: no client connects
        strHostIP = QStringLiteral("127.0.0.2");
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));

        FakeWorkstation stranger;  // connects from 127.0.0.1
        stranger.connectTo(w.resultPort);
        QTRY_VERIFY(w.text().contains(QStringLiteral(" from 127.0.0.1 refused!")));
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));
        QTRY_COMPARE(stranger.openConnectionCount(), 0);
        QVERIFY(logText(LogError).contains(QStringLiteral(" from 127.0.0.1 refused!")));

        // The host by its name: the address a client socket reached counts.
        strHostIP = QStringLiteral("localhost");
        arrSelectedWorkstation = {"Y", ""};
        win.tmrTimer_Timer(0);
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        FakeWorkstation host;
        host.connectTo(w.resultPort);
        QVERIFY(waitForState(w.listener(0), Winsock::sckConnected));
        QVERIFY(w.text().contains(QStringLiteral(" from 127.0.0.1 accepted!")));
    }

    // Every workstation's listener uses the one result port: while one listens the others are
    // refused, reported once, and listen once the port is free again.
    void secondListenerOnTheSamePort()
    {
        World w(2);
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        win.tmrListen_Timer(0);
        QCOMPARE(w.listener(0)->State(), int(Winsock::sckListening));

        win.tmrListen_Timer(1);
        win.tmrListen_Timer(1);
        QCOMPARE(w.listener(1)->State(), int(Winsock::sckClosed));
        const QString refusal = QStringLiteral("Cannot listen to port ") + w.result() + QStringLiteral(": Address in use!");
        QCOMPARE(w.text().count(QStringLiteral("QUORVEL [") + w.result() + QStringLiteral("]:  ") + refusal), 1);
        QCOMPARE(logText(LogError).count(refusal), 1);

        // The first listener takes a connection and frees the port.
        FakeWorkstation results;
        results.connectTo(w.resultPort);
        QVERIFY(waitForState(w.listener(0), Winsock::sckConnected));
        win.tmrListen_Timer(1);
        QCOMPARE(w.listener(1)->State(), int(Winsock::sckListening));

        // A later refusal is reported again.
        w.listener(1)->Close();
        w.listener(0)->Close();
        win.tmrListen_Timer(0);
        win.tmrListen_Timer(1);
        QCOMPARE(logText(LogError).count(refusal), 2);

        // A listener's Error event: the message, the hook, the timer on.
        win.Workstation(1)->tmrListen->stop();
        win.wsResultPort_Error(1, 10053, QStringLiteral("Connection is aborted due to timeout or other failure"));
        QVERIFY(win.Workstation(1)->tmrListen->isActive());
        QVERIFY(win.tmrWarning->isActive());
        QCOMPARE(logText(LogError).count(QStringLiteral("Connection Error [10053] Connection is aborted due to timeout or other failure!")), 1);
    }

    // ---- Disconnecting ----

    void disconnect()
    {
        World w(2);
        arrSelectedWorkstation = {"Y", "Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        QVERIFY(waitForState(w.client(1), Winsock::sckConnected));
        win.tmrListen_Timer(0);
        FakeWorkstation results;
        results.connectTo(w.resultPort);
        QVERIFY(waitForState(w.listener(0), Winsock::sckConnected));
        const QString peerPort = QString::number(w.listener(0)->RemotePort());
        QPointer<Winsock> extra = w.client(1);
        QPointer<QTimer> extraTimer = win.Workstation(1)->tmrConnect;

        win.DisconnectToWorkStation();

        const QString hostLine = QStringLiteral("HOST [") + w.hostPort() + QStringLiteral("]: Connection to 127.0.0.1[")
                                 + w.hostPort() + QStringLiteral("] has been closed!");
        const QString listenerLine = QStringLiteral("127.0.0.1 [") + peerPort + QStringLiteral("]: Connection to 127.0.0.1[")
                                     + peerPort + QStringLiteral("] has been closed!");
        QCOMPARE(win.Text().count(hostLine), 2);
        QCOMPARE(win.Text().count(listenerLine), 1);
        QVERIFY(win.Text().indexOf(listenerLine) > win.Text().indexOf(hostLine));
        const QString general = logText(LogGeneral);
        QVERIFY(general.contains(QStringLiteral("QUORVEL DISCONNECTED")));
        QVERIFY(!win.Text().contains(QStringLiteral("QUORVEL DISCONNECTED")));
        QVERIFY(!frmMessageWindow::bolConnected);
        QVERIFY(!MessageWindowExists());
        QCOMPARE(win.WorkstationCount(), 1);
        QVERIFY(!win.tmrGetRequests->isActive());
        QVERIFY(!win.tmrGetResult->isActive());
        QCOMPARE(frmMessageWindow::intWorkstations, qint16(2));  // left as it was
        // The window and the removed elements go at the next pass of the event loop.
        QTRY_COMPARE(w.ws.openConnectionCount(), 0);
        QTRY_COMPARE(results.openConnectionCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!extra);
        QVERIFY(!extraTimer);

        // A new Connect after the announcement: the first connected tick shows no "successful" line.
        frmMessageWindow::bolConnectAnnounced = true;
        frmMessageWindow &again = w.window();
        again.getLISWorkStations();
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        again.tmrConnect_Timer(0);
        QVERIFY(!again.Text().contains(QStringLiteral("successful!")));
    }

    // Unloading a connected window disconnects it first.
    void unloadDisconnects()
    {
        World w(1);
        arrSelectedWorkstation = {"Y", ""};
        w.window().getLISWorkStations();
        QVERIFY(waitForState(w.client(0), Winsock::sckConnected));
        w.window().Unload();
        QVERIFY(!MessageWindowExists());
        QVERIFY(!frmMessageWindow::bolConnected);
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("] has been closed!")));
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("QUORVEL DISCONNECTED")));
        QTRY_COMPARE(w.ws.openConnectionCount(), 0);
    }

    // A window deleted without its unload (its main window goes) while its sockets have events on
    // the way (a refused connection, a connection request) runs none of their handlers: the error
    // handler would raise the hook on a new window and log the error.
    void windowDeletedWithEventsOnTheWay()
    {
        World w(2);
        const ReservedPort refusing;
        strRequestPort = refusing.text();
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        win.tmrListen_Timer(0);
        FakeWorkstation results;
        results.connectTo(w.resultPort);
        QTRY_VERIFY(results.isConnected());  // accepted by the kernel, its request on the way
        win.tmrTimer_Timer(1);               // its refusal on the way
        delete mdiMain::loaded();
        QVERIFY(!MessageWindowExists());
        QTest::qWait(50);
        QVERIFY(!MessageWindowExists());
        QVERIFY(logText(LogError).isEmpty());
        QTRY_COMPARE(results.openConnectionCount(), 0);
    }

    void fileMode()
    {
        World w(3);
        bolFileMode = true;
        arrSelectedWorkstation = {"Y", "N", "Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QCOMPARE(win.Text().count(QStringLiteral("QUORVEL FILE-BASED Connection Successful.....")), 2);
        QCOMPARE(logText(LogGeneral).count(QStringLiteral("FILE-BASED Connection Successful.....")), 2);
        // Only timers for the rows the loading made: no sockets and no listener timer in file mode.
        QCOMPARE(win.WorkstationCount(), 3);
        QVERIFY(win.Workstation(0)->wsSocket && win.Workstation(0)->tmrListen);
        for (int i = 1; i < 3; ++i) {
            const WorkstationConnection *row = win.Workstation(i);
            QVERIFY(!row->wsSocket && !row->wsResultPort && !row->tmrListen);
            QVERIFY(row->tmrTimer && row->tmrConnect);
        }
        const QString before = win.Text();

        win.DisconnectToWorkStation();
        QCOMPARE(win.Text(), before);  // nothing shown per row
        QVERIFY(logText(LogGeneral).contains(QStringLiteral("QUORVEL DISCONNECTED")));
        QVERIFY(!MessageWindowExists());
        QCOMPARE(win.WorkstationCount(), 1);
    }

    void noActiveRow()
    {
        World w(0);
        arrSelectedWorkstation = {"Y", ""};
        frmMessageWindow &win = w.window();
        win.getLISWorkStations();
        QCOMPARE(frmMessageWindow::intWorkstations, qint16(0));
        QVERIFY(!frmMessageWindow::bolConnected);
        QCOMPARE(w.client(0)->State(), int(Winsock::sckClosed));
        QVERIFY(win.Text().isEmpty());
    }
};

QTEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"

#pragma once

#include "FakeWorkstation.h"
#include "OrderFixture.h"
#include "ReservedPort.h"

#include "platform/Winsock.h"

#include <QTest>

// One test's world: the order road's (its settings, folders, database and the engine's activity
// window, whose timers run only when a test calls their ticks) with the given active workstation
// rows and one inactive row, in socket mode with the host on 127.0.0.1 (the fake workstation's
// order side) and a result port held for it.
struct SocketWorld : OrderFixture {
    FakeWorkstation ws;
    ReservedPort resultReservation;
    quint16 resultPort = resultReservation.number();

    explicit SocketWorld(int activeRows = 2)
    {
        bolFileMode = false;
        bolAlarmEnabled = false;
        bolAutoReconnect = false;
        ws.listen();
        strHostIP = QStringLiteral("127.0.0.1");
        strRequestPort = QString::number(ws.port());
        strResultPort = QString::number(resultPort);
        frmMessageWindow::intWorkstations = 0;
        frmMessageWindow::bolConnected = false;
        frmMessageWindow::bolConnectAnnounced = false;
        for (int i = 0; i < activeRows; ++i)
            db.exec(QStringLiteral("INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, Active) VALUES (?, ?, 1)"),
                    {QStringLiteral("WS%1").arg(i), QString::number(1988 + i)});
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, Active) VALUES ('OFF', '1', 0)"));
    }

    platform::Winsock *client(int i) { return window().ClientSocket(i); }
    platform::Winsock *listener(int i) { return window().ResultListener(i); }
    QString text() { return window().Text(); }
    QString hostPort() const { return QString::number(ws.port()); }
    QString result() const { return QString::number(resultPort); }
};

inline bool waitForState(platform::Winsock *socket, int state)
{
    return QTest::qWaitFor([&] { return socket->State() == state; }, 5000);
}

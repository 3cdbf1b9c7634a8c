/*
 * Builds a row's sockets and timers as its own children, so deleting the row deletes them. Without
 * sockets, wsSocket, wsResultPort and tmrListen stay null, which is why Retire tests each pointer.
 */
#include "WorkstationConnection.h"
#include "EngineNames.h"

#include "platform/Winsock.h"

#include <QTimer>

WorkstationConnection::WorkstationConnection(bool sockets, QObject *window) : QObject(window)
{
    if (sockets) {
        wsSocket = new platform::Winsock(this);
        wsResultPort = new platform::Winsock(this);
        tmrListen = EngineNames::NamedTimer(this, "tmrListen", 4000);
    }
    tmrTimer = EngineNames::NamedTimer(this, "tmrTimer", 10000);
    tmrConnect = EngineNames::NamedTimer(this, "tmrConnect", 2000);
}

WorkstationConnection::~WorkstationConnection() = default;

void WorkstationConnection::Retire(QObject *window)
{
    for (QTimer *timer : {tmrListen, tmrConnect, tmrTimer}) {
        if (timer) {
            timer->stop();
            timer->disconnect(window);
        }
    }
    for (platform::Winsock *ws : {wsSocket, wsResultPort}) {
        if (ws) {
            // Cut before Close, so that nothing the closing emits reaches the window's handlers.
            ws->disconnect(window);
            ws->Close();
        }
    }
}

#include "WorkstationConnection.h"

#include "platform/Intervals.h"
#include "platform/Winsock.h"

#include <QTimer>

namespace {
QTimer *newTimer(QObject *owner, const char *name, int productionMs)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(platform::Interval(timer->objectName(), productionMs));
    return timer;
}
} // namespace

WorkstationConnection::WorkstationConnection(int position, bool sockets, QObject *window)
    : QObject(window), Position(position)
{
    if (sockets) {
        wsSocket = new platform::Winsock(this);
        wsResultPort = new platform::Winsock(this);
        tmrListen = newTimer(this, "tmrListen", 4000);
    }
    tmrTimer = newTimer(this, "tmrTimer", 10000);
    tmrConnect = newTimer(this, "tmrConnect", 2000);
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
            ws->disconnect(window);
            ws->Close();
        }
    }
}

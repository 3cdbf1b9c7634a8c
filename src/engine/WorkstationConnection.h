#pragma once

#include <QObject>
#include <QString>

namespace platform {
class Winsock;
}
class QTimer;

// One active workstation row of the activity window: the client socket that
// carries the orders to the host's request port and the listener that takes the workstation's
// results on the result port (both in socket mode only), the three timers that watch and repair
// them, the row's section id and whether the workstation picker ticked it. The window owns one per
// row; they live and go together.
class WorkstationConnection : public QObject {
    Q_OBJECT

public:
    WorkstationConnection(bool sockets, QObject *window);
    ~WorkstationConnection() override;

    platform::Winsock *wsSocket = nullptr;      // the client order socket
    platform::Winsock *wsResultPort = nullptr;  // the result listener
    QTimer *tmrListen = nullptr;                // re-arms the listener (socket mode only)
    QTimer *tmrConnect = nullptr;               // checks the client socket
    QTimer *tmrTimer = nullptr;                 // reconnects the client socket after its error
    QString SectionID;
    bool Selected = false;
    bool ListenRefused = false;                 // a refused listen was reported (once until it listens)

    // Stops the timers, closes the sockets and cuts them from their handlers: nothing of the row
    // runs any more, also before it is deleted (later, since a handler of it may be running).
    void Retire(QObject *window);
};

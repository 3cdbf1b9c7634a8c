#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// A port on 127.0.0.1 on which nothing listens: a connection to it is refused at once.
inline quint16 closedPortNumber()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

inline QString closedPort() { return QString::number(closedPortNumber()); }

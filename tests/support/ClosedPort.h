#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// A port on 127.0.0.1 on which nothing listens: a connection to it is refused at once.
inline QString closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const QString port = QString::number(server.serverPort());
    server.close();
    return port;
}

#pragma once

#include <QObject>
#include <QPointer>

namespace platform {
class Connection;
}

// The operator object of the log-in library, created by Main by its ProgID and replaced at every
// reconnection; every database call of the program goes through the connection it hands out.
extern QPointer<QObject> objCurrentUser;

// The operator object's SQLConnection. Throws Error 91 when there is no operator object, or when
// it hands out no connection.
platform::Connection &SQLConnection();

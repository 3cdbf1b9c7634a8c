#pragma once

#include <QString>

namespace platform {
class Connection;
}

// The log-in session of the process. It lives in the library, not in an operator object: every
// clsCurrentUser is a view of this one copy.
struct CurrentUserSession {
    // Filled by a successful log-in of the log-in window.
    QString serverName;
    QString database;
    QString sqlUser;
    QString sqlPassword;
    QString pelmorPassword;  // the operator password as typed
    // Filled from the log-in row by the log-in check.
    QString position;
    QString employeeName;
    QString initial;
    QString station;

    bool connected = false;
    QString departmentCode;
    QString employeeCode;
    QString rights;
    QString password;  // used by the next log-in check
    int hwndParentForm = 0;
};

CurrentUserSession &Session();

// The one database connection of the process, created on first use and never destroyed, so the
// object the engine holds stays valid; it is closed only to be opened again.
platform::Connection &SharedConnection();

// True when one character of strProgRights is among the rights (exact comparison).
bool Check_Rights(const QString &strProgRights);

#pragma once

#include <QString>
#include <QStringList>

// The globals of the program's main module, which its start-up procedure Main (shell/Main.h) sets
// and the whole program reads.

// Set by Main on every run.
extern QString strEmployeeCode;         // the operator's employee number after the log-in
extern qint16 intCtrlIdCounter;         // the message-control-id fallback's counter
extern bool bolHasActiveWorkstation;    // the main window opens the workstation screen while False
// The workstation picker's selection: "Y" or "N" by workstation row position; a position it does
// not hold counts as not selected.
extern QStringList arrSelectedWorkstation;
// The workstation picker was closed with its Connect (the main window's Connect then connects).
extern bool bolConnectChosen;
// Set True by the database reconnection before it runs Main again; Main then shows no splash and
// clears it once it has completed.
extern bool bolReconnecting;

// How Main ended. In production the error path ends the process at once; it returns only where
// the ending is replaced (tests).
enum class StartupResult {
    Completed,        // ready for communication
    EndedAtLogIn,     // the operator did not log in
    AlreadyRunning,   // another copy of the program runs
    Failed,           // the error path was taken
};

// The ProgID of the log-in library's operator object.
inline const QString kCurrentUserProgId = QStringLiteral("Quorvel_User.clsCurrentUser");

#pragma once

#include <QString>
#include <QVariant>

namespace platform {
class Recordset;
}

// The program's main module: the start-up procedure and its globals, and the formula hook.

// ---- Start-up procedure and its globals ----

// The logged-in operator's employee code, kept by Main from the operator object.
extern QString strEmployeeCode;


// ---- Formula hook ----


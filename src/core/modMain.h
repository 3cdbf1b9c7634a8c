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

// Runs an operator's field formula over the patient-info row: the formula is wrapped into the
// VBScript function FormatElement, which sees the row as Lab and returns what the formula leaves
// in Formula. A blank formula gives the empty text and runs nothing. A fresh script engine serves
// every call, so nothing one formula defines reaches the next. Script errors are raised to the
// caller with their number, source and description.
QVariant RunFormatElement(platform::Recordset &Lab, const QString &Formula);


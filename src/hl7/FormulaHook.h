#pragma once

#include <QString>
#include <QVariant>

namespace platform {
class Recordset;
}

// The formula hook of the order segments.

// Runs an operator's field formula over the patient-info row: the formula is wrapped into the
// VBScript function FormatElement, which sees the row as Lab and returns what the formula leaves
// in Formula. A blank formula gives the empty text and runs nothing. A fresh script engine serves
// every call, so nothing one formula defines reaches the next. Script errors are raised to the
// caller with their number, source and description.
QVariant RunFormatElement(platform::Recordset &Lab, const QString &Formula);

#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The system's ANSI code page, Windows-1252: the logs, the order and result files and the
// password cipher count characters by these codes. A character outside it becomes "?" (63).
QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);
// The code of one character (0 to 255), "?" for a character outside the code page.
int ansiCode(QChar c);
QChar ansiChar(int code);

} // namespace platform

#pragma once

#include <QString>

// Text helpers with the classic string functions' exact rules, so ported procedures keep their
// behaviour: Trim removes blanks (spaces) only, positions count from 1, lengths past the end are
// cut, and Val reads the leading number of a text and ignores the rest.
namespace vb {

QString Trim(const QString &s);
QString LTrim(const QString &s);
QString RTrim(const QString &s);
QString Left(const QString &s, qsizetype length);
QString Right(const QString &s, qsizetype length);
// Mid(s, start) and Mid(s, start, length); start counts from 1.
QString Mid(const QString &s, qsizetype start, qsizetype length = -1);
// Position (from 1) of find in s from start on, 0 when absent; an empty find gives start.
qsizetype InStr(qsizetype start, const QString &s, const QString &find,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline qsizetype InStr(const QString &s, const QString &find) { return InStr(1, s, find); }
// The leading number of a text ("12abc" is 12, "abc" is 0), blanks inside the digits skipped.
double Val(const QString &s);

} // namespace vb

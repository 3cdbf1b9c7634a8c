#include "VbText.h"

#include <QLocale>

namespace vb {

QString LTrim(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString &s) { return LTrim(RTrim(s)); }

QString Left(const QString &s, qsizetype length) { return length <= 0 ? QString() : s.left(length); }

QString Right(const QString &s, qsizetype length) { return length <= 0 ? QString() : s.right(length); }

QString Mid(const QString &s, qsizetype start, qsizetype length)
{
    if (start < 1)
        start = 1;
    if (start > s.size())
        return QString();
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

qsizetype InStr(qsizetype start, const QString &s, const QString &find, Qt::CaseSensitivity cs)
{
    if (start < 1)
        start = 1;
    if (start > s.size())
        return find.isEmpty() && start == s.size() + 1 ? start : 0;
    if (find.isEmpty())
        return start;
    const qsizetype at = s.indexOf(find, start - 1, cs);
    return at < 0 ? 0 : at + 1;
}

double Val(const QString &s)
{
    QString digits;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t') || s[i] == QLatin1Char('\n')
                                || s[i] == QLatin1Char('\r')))
            ++i;
    };
    skipBlanks();
    if (i + 1 < s.size() && s[i] == QLatin1Char('&') && (s[i + 1].toUpper() == QLatin1Char('H') || s[i + 1].toUpper() == QLatin1Char('O'))) {
        const int base = s[i + 1].toUpper() == QLatin1Char('H') ? 16 : 8;
        i += 2;
        QString n;
        for (bool ok = true; i < s.size(); ++i) {
            QString(s[i]).toInt(&ok, base);
            if (!ok)
                break;
            n += s[i];
        }
        return n.isEmpty() ? 0.0 : static_cast<double>(n.toLongLong(nullptr, base));
    }
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        digits += s[i++];
    bool seenPoint = false, seenExp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && !seenPoint && !seenExp) {
            seenPoint = true;
            digits += c;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D'))
                   && !seenExp && !digits.isEmpty()) {
            seenExp = true;
            digits += QLatin1Char('e');
            if (i + 1 < s.size() && (s[i + 1] == QLatin1Char('-') || s[i + 1] == QLatin1Char('+')))
                digits += s[++i];
        } else
            break;
    }
    // Drop a dangling exponent or sign so that the rest still reads.
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != QLatin1Char('.'))
        digits.chop(1);
    bool ok = false;
    const double v = QLocale::c().toDouble(digits, &ok);
    return ok ? v : 0.0;
}

} // namespace vb

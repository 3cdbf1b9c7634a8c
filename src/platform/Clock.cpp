/*
 * Supplies the current time, which a valid fixed instant replaces, and writes dates and times in
 * one fixed form.
 */
#include "Clock.h"

#include <QByteArray>

#include <ctime>

namespace platform {

namespace {
QDateTime &fixedNow()
{
    static QDateTime at;
    return at;
}
} // namespace

void ReadTimeZoneOnce()
{
    // A TZ that is set, even to an empty text, is left alone.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
        tzset();
    }
}

QDateTime Now() { return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime(); }

void setFixedNow(const QDateTime &at) { fixedNow() = at; }

QString ShortDateText(const QDate &date) { return date.toString(QStringLiteral("M/d/yyyy")); }

// Hours 0 and 12 both show as 12: 00:05:09 gives "12:05:09 AM" and 13:05:09 gives "1:05:09 PM".
QString LongTimeText(const QTime &time)
{
    // Fixed English AM/PM, whatever the locale of the machine.
    const int h12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString GeneralDateText(const QDateTime &at)
{
    // Milliseconds are not looked at, so 00:00:00.500 still counts as midnight.
    const QTime t = at.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return ShortDateText(at.date());
    return ShortDateText(at.date()) + QLatin1Char(' ') + LongTimeText(t);
}

} // namespace platform

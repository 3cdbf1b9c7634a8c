/*
 * Converts between text, QDateTime and the language's date number, whose whole part counts days
 * from 30 December 1899 and whose fraction is the time of day. Before day zero the fraction still
 * counts forward in time but is subtracted, so code must not add or compare such numbers as if
 * they were linear. parseDateText cuts the time out of a text first and leaves the rest to
 * parseDatePart, which takes a missing year from the program's clock.
 */
#include "DateValue.h"

#include "Budget.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace platform::vbscript {

namespace {
const QDate dayZero(1899, 12, 30);
constexpr double firstDate = -657434.0;        // 1 January 100
constexpr double lastDate = 2958465.99999999;  // 31 December 9999, the last second
constexpr qint64 secondsPerDay = 86400;

// Accepts any beginning of an English month name from three letters on, so "sept" is 9. Three
// letters are enough to tell all twelve apart; 0 means no month.
int monthOfName(const QString &word)
{
    static const char *const names[] = {"january", "february", "march", "april", "may", "june", "july",
                                        "august", "september", "october", "november", "december"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QString::fromLatin1(names[m]).startsWith(w))
            return m + 1;
    return 0;
}

// A year written with one or two digits falls in 1930 to 2029.
int fullYear(const QString &digits)
{
    const int y = digits.toInt();
    // The number of digits decides, not the value: "05" is 2005, but "005" stays year 5.
    if (digits.size() > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

std::optional<QDate> parseDatePart(const QString &s)
{
    // The back reference \2 demands the same separator twice, so "1/2-2024" does not match.
    static const QRegularExpression numeric(QStringLiteral(R"(^(\d{1,4})\s*([/.-])\s*(\d{1,2})(?:\s*\2\s*(\d{1,4}))?$)"));
    static const QRegularExpression monthFirst(QStringLiteral(R"(^([A-Za-z]+)\.?[\s,-]*(\d{1,2})(?:[\s,-]+(\d{1,4}))?$)"));
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{1,2})[\s-]*([A-Za-z]+)\.?(?:[\s,-]+(\d{1,4}))?$)"));
    const int thisYear = platform::Now().date().year();
    QRegularExpressionMatch m = numeric.match(s);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        if (a.size() > 2) {  // year first
            if (c.isEmpty())
                return std::nullopt;
            const QDate d(a.toInt(), b.toInt(), c.toInt());
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        }
        int month = a.toInt(), day = b.toInt();
        // "25/12/2024" becomes 25 December, while "3/4/2024" stays 4 March. With both numbers
        // above 12 nothing is swapped and the date is invalid.
        if (month > 12 && day <= 12)  // read as day first when it cannot be a month
            std::swap(month, day);
        const QDate d(c.isEmpty() ? thisYear : fullYear(c), month, day);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    // One pattern starts with a letter and the other with a digit, so their order does not matter.
    // A month with only a four-digit year, like "May 2024", matches neither.
    for (const auto *re : {&monthFirst, &dayFirst}) {
        m = re->match(s);
        if (!m.hasMatch())
            continue;
        const bool byMonth = re == &monthFirst;
        const int month = monthOfName(m.captured(byMonth ? 1 : 2));
        const int day = m.captured(byMonth ? 2 : 1).toInt();
        const QString year = m.captured(3);
        const QDate d(year.isEmpty() ? thisYear : fullYear(year), month, day);
        return month > 0 && d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

double dateFromDateTime(const QDateTime &at)
{
    const double days = static_cast<double>(dayZero.daysTo(at.date()));
    const double fraction = at.time().isValid() ? at.time().msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // 6:00 on 29 December 1899 is -1.25, not -0.75; dateTimeFromDate reverses this by taking the
    // fraction without its sign.
    return days >= 0 ? days + fraction : days - fraction;
}

double dateNumber(const QDate &date, const QTime &time) { return dateFromDateTime(QDateTime(date, time, Qt::UTC)); }

double timeNumber(const QTime &time) { return dateNumber(dayZero, time); }

QDateTime dateTimeFromDate(double date)
{
    double days = std::trunc(date);
    qint64 seconds = std::llround(std::fabs(date - days) * secondsPerDay);
    // Rounding can reach a full day: 0.999999 gives 86400 seconds. Without the carry, QTime would
    // wrap to 0:00 of the same day instead of the next.
    if (seconds >= secondsPerDay) {
        seconds -= secondsPerDay;
        days += 1;
    }
    return QDateTime(dayZero.addDays(static_cast<qint64>(days)), QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

// Before day zero the time of day counts below the day number: any time of the first day is in.
bool isDateInRange(double date) { return std::trunc(date) >= firstDate && date <= lastDate; }

QString dateText(double date)
{
    const QDateTime at = dateTimeFromDate(date);
    // A number without a day part is shown as a time alone, so 0.5 has no date in its text.
    if (at.date() == dayZero)
        return platform::LongTimeText(at.time());
    return platform::GeneralDateText(at);
}

const QLocale &englishLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString longDateText(double date)
{
    // English names whatever the machine's locale, like the other date forms of the system.
    return englishLocale().toString(dateTimeFromDate(date).date(), QStringLiteral("dddd, MMMM d, yyyy"));
}

QString shortTimeText(double date) { return dateTimeFromDate(date).time().toString(QStringLiteral("HH:mm")); }

std::optional<double> parseDateText(const QString &text)
{
    static const QRegularExpression clock(
        QStringLiteral(R"((\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?(?:\s*([AaPp])\.?[Mm]?\.?)?(?![\w:]))"));
    static const QRegularExpression hourOnly(QStringLiteral(R"((?<![\d/.:-])(\d{1,2})\s*([AaPp])\.?[Mm]\.?(?!\w))"));
    static const QRegularExpression weekday(
        QStringLiteral(R"(^(mon|tue|wed|thu|fri|sat|sun)[a-z]*\.?,?\s*)"), QRegularExpression::CaseInsensitiveOption);

    Budget::touch(text.size());
    QString rest = text.simplified();
    // No date written out is this long ("Wednesday, September 30, 2026 11:59:59 PM" is 42): a
    // longer text is none, without being searched for one.
    constexpr qsizetype longestDate = 100;
    // Measured after simplified(), so runs of spaces do not count towards the limit.
    if (rest.size() > longestDate)
        return std::nullopt;
    std::optional<QTime> time;
    QRegularExpressionMatch m = clock.match(rest);
    if (!m.hasMatch())
        m = hourOnly.match(rest);
    if (m.hasMatch()) {
        const bool isClock = m.regularExpression() == clock;
        int hour = m.captured(1).toInt();
        const int minute = isClock ? m.captured(2).toInt() : 0;
        const int second = isClock ? m.captured(3).toInt() : 0;
        const QString half = m.captured(isClock ? 4 : 2).toUpper();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0 and 12
            // PM is hour 12.
            hour = hour % 12 + (half == QLatin1String("P") ? 12 : 0);
        }
        const QTime t(hour, minute, second);
        if (!t.isValid())
            return std::nullopt;
        time = t;
        // The time may stand anywhere, so what surrounds it is joined again. Only then is a
        // weekday at the start dropped, which also finds it behind a leading time; it is not
        // compared with the date.
        rest.remove(m.capturedStart(), m.capturedLength());
        rest = rest.simplified();
    }
    rest.remove(weekday);
    while (rest.endsWith(QLatin1Char(',')))
        rest.chop(1);
    rest = rest.trimmed();

    if (rest.isEmpty()) {
        if (!time)
            return std::nullopt;
        return timeNumber(*time);
    }
    const std::optional<QDate> day = parseDatePart(rest);
    if (!day)
        return std::nullopt;
    // A date without a time means midnight. The range is not tested here, so callers need
    // isDateInRange.
    return dateNumber(*day, time.value_or(QTime(0, 0)));
}

} // namespace platform::vbscript

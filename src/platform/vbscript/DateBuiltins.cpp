/*
 * Implements the script's date and time functions on the day numbers of DateValue.h. Most
 * arguments go through dateTimeArg to become a QDateTime, the calendar work is done on that, and
 * computed dates return through dateResult, which refuses those out of range. The QDateTime values
 * built here are tagged UTC, so a day has 24 hours and daylight saving cannot shift the
 * arithmetic. Where an interval or a week option is taken, it is checked before a Null date is
 * answered, so a bad one raises an error even then. Arguments are indexed without a check of their
 * number, which the caller must have made.
 */
#include "DateBuiltins.h"

#include "DateValue.h"
#include "ScriptError.h"

#include "platform/Clock.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <limits>

namespace platform::vbscript::dates {

namespace {
// Rounds down for negative values too, where C++ division cuts towards zero: floorDiv(-1, 12) is
// -1, not 0. This keeps the month left over in the callers at 0 to 11.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// The clock to the second, as the language shows it.
QDateTime clock()
{
    const QDateTime at = platform::Now();
    const QTime t = at.time();
    return QDateTime(at.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

QDateTime dateTimeArg(const Value &v) { return dateTimeFromDate(toDate(v)); }

// A date that a function computed, "Invalid procedure call" outside the language's range.
Value dateResult(const QDateTime &at)
{
    // An invalid QDateTime becomes NaN, which fails the comparisons of isDateInRange and so raises
    // the same error as a date out of range.
    const double d = at.isValid() ? dateFromDateTime(at) : std::numeric_limits<double>::quiet_NaN();
    if (!isDateInRange(d))
        raiseRuntimeError(code::InvalidCall);
    return Value::fromDate(d);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Case does not matter. A name outside the table raises an error, as there is no default; note
// that "m" is the month and "n" the minute.
Interval intervalArg(const Value &v)
{
    static const QHash<QString, Interval> names = {
        {QStringLiteral("yyyy"), Interval::Year},   {QStringLiteral("q"), Interval::Quarter},
        {QStringLiteral("m"), Interval::Month},     {QStringLiteral("y"), Interval::DayOfYear},
        {QStringLiteral("d"), Interval::Day},       {QStringLiteral("w"), Interval::Weekday},
        {QStringLiteral("ww"), Interval::Week},     {QStringLiteral("h"), Interval::Hour},
        {QStringLiteral("n"), Interval::Minute},    {QStringLiteral("s"), Interval::Second},
    };
    const auto it = names.constFind(toText(v).toLower());
    if (it == names.constEnd())
        raiseRuntimeError(code::InvalidCall);
    return *it;
}

// The first day of the week, 1 (Sunday) to 7 (Saturday), or the first week of the year: 1 the
// week of 1 January, 2 the first with four days of the year, 3 the first whole week. Both are
// optional, and 0 stands for the system's, which is 1 for both.
int firstArg(const Values &a, qsizetype at, int last)
{
    if (a.size() <= at)
        return 1;
    const qint32 first = toLong(a[at]);
    if (first < 0 || first > last)
        raiseRuntimeError(code::InvalidCall);
    return first == 0 ? 1 : first;
}
int firstDayArg(const Values &a, qsizetype at) { return firstArg(a, at, 7); }
int firstWeekArg(const Values &a, qsizetype at) { return firstArg(a, at, 3); }

bool booleanArg(const Values &a, qsizetype at)
{
    if (a.size() <= at)
        return false;
    if (a[at].isNull())
        raiseRuntimeError(code::InvalidUseOfNull);
    return isTrue(a[at]);
}

// 1 to 7, counted from the first day of the week.
int weekdayOf(const QDate &d, int firstDay)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 1 and Saturday 7. Adding 7
    // below keeps the next remainder from going negative: Sunday with firstDay 2 gives (1 - 2 + 7)
    // % 7 + 1 = 7.
    const int fromSunday = d.dayOfWeek() % 7 + 1;
    return (fromSunday - firstDay + 7) % 7 + 1;
}

QDate weekStart(const QDate &d, int firstDay) { return d.addDays(1 - weekdayOf(d, firstDay)); }

// Week 1 may start in the old year. More than three old days in the week of 1 January leave fewer
// than four new ones, so rule 2 moves on a week. In 2021, with weeks from Sunday, 1 January is a
// Friday: daysBefore is 5 and the start moves from 27 December to 3 January.
QDate firstWeekStart(int year, int firstDay, int firstWeek)
{
    const QDate january1(year, 1, 1);
    const QDate start = weekStart(january1, firstDay);
    const int daysBefore = weekdayOf(january1, firstDay) - 1;  // of the week holding 1 January, in the old year
    if ((firstWeek == 2 && daysBefore > 3) || (firstWeek == 3 && daysBefore > 0))
        return start.addDays(7);
    return start;
}

int weekOfYear(const QDate &d, int firstDay, int firstWeek)
{
    const QDate week = weekStart(d, firstDay);
    QDate first = firstWeekStart(d.year(), firstDay, firstWeek);
    // Days before week 1 belong to the last week of the year before: 1 January 2021, with weeks
    // from Sunday and rule 2, is counted from 29 December 2019 and gets 364 / 7 + 1 = 53. Only
    // under rule 2 can late December return 1, as 31 December 2024 does; rule 1 keeps counting in
    // the old year, and under rule 3 week 1 cannot start in December.
    if (d < first)
        first = firstWeekStart(d.year() - 1, firstDay, firstWeek);
    else if (firstWeek == 2 && week >= firstWeekStart(d.year() + 1, firstDay, firstWeek))
        return 1;
    return static_cast<int>(first.daysTo(week) / 7 + 1);
}

// The same day some months on, or the month's last day where it is shorter.
QDate addMonths(const QDate &d, qint64 months)
{
    // Counting months from year 0 lets one addition handle every carry. 31 January 2024 plus 1
    // gives 24289, which is year 2024, month 2, and the day is cut to 29. The year is tested
    // before it is narrowed to int.
    const qint64 total = d.year() * 12LL + d.month() - 1 + months;
    const qint64 year = floorDiv(total, 12);
    if (year < 100 || year > 9999)
        raiseRuntimeError(code::InvalidCall);
    const int month = static_cast<int>(total - year * 12) + 1;
    const QDate first(static_cast<int>(year), month, 1);
    return first.addDays(std::min(d.day(), first.daysInMonth()) - 1);
}

Value partOf(const Values &a, int (*part)(const QDateTime &))
{
    if (a[0].isNull())
        return a[0];
    return Value::fromInt(part(dateTimeArg(a[0])));
}

QString dayName(int fromSunday, bool abbreviate)
{
    return englishLocale().dayName(fromSunday == 1 ? 7 : fromSunday - 1,
                                   abbreviate ? QLocale::ShortFormat : QLocale::LongFormat);
}
} // namespace

Value now(const Values &) { return Value::fromDate(dateFromDateTime(clock())); }
Value date(const Values &) { return Value::fromDate(dateNumber(clock().date())); }
Value time(const Values &) { return Value::fromDate(timeNumber(clock().time())); }

// Seconds since midnight, to the hundredth.
Value timer(const Values &)
{
    // Reads the time directly because clock() drops the milliseconds. 12345678 ms is rounded to
    // 1234568 hundredths and gives 12345.68.
    return Value::fromDouble(std::round(platform::Now().time().msecsSinceStartOfDay() / 10.0) / 100.0);
}

Value year(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.date().year(); }); }
Value month(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.date().month(); }); }
Value day(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.date().day(); }); }
Value hour(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.time().hour(); }); }
Value minute(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.time().minute(); }); }
Value second(const Values &a) { return partOf(a, [](const QDateTime &at) { return at.time().second(); }); }

Value weekday(const Values &a)
{
    const int firstDay = firstDayArg(a, 1);
    if (a[0].isNull())
        return a[0];
    return Value::fromInt(weekdayOf(dateTimeArg(a[0]).date(), firstDay));
}

// DateAdd(interval, number, date): the number rounded to a whole one.
Value dateAdd(const Values &a)
{
    const Interval interval = intervalArg(a[0]);
    if (a[1].isNull() || a[2].isNull())
        return Value::null();
    const qint64 n = toLong(a[1]);
    const QDateTime at = dateTimeArg(a[2]);
    switch (interval) {
    // Years and quarters are added as months, so the day is cut where needed: 29 February 2024
    // plus one year is 28 February 2025.
    case Interval::Year: return dateResult(QDateTime(addMonths(at.date(), 12 * n), at.time(), Qt::UTC));
    case Interval::Quarter: return dateResult(QDateTime(addMonths(at.date(), 3 * n), at.time(), Qt::UTC));
    case Interval::Month: return dateResult(QDateTime(addMonths(at.date(), n), at.time(), Qt::UTC));
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return dateResult(at.addDays(n));
    case Interval::Week: return dateResult(at.addDays(7 * n));
    case Interval::Hour: return dateResult(at.addSecs(3600 * n));
    case Interval::Minute: return dateResult(at.addSecs(60 * n));
    case Interval::Second: return dateResult(at.addSecs(n));
    }
    raiseRuntimeError(code::InvalidCall);
}

// DateDiff(interval, date1, date2[, firstdayofweek[, firstweekofyear]]): the boundaries of the
// interval crossed from date1 to date2 ("w": whole weeks between them).
Value dateDiff(const Values &a)
{
    const Interval interval = intervalArg(a[0]);
    const int firstDay = firstDayArg(a, 3);
    // Called only for its range check; the first week of the year does not affect the count.
    firstWeekArg(a, 4);
    if (a[1].isNull() || a[2].isNull())
        return Value::null();
    // Gives the running number of the interval that holds a moment, so two marks differ by the
    // boundaries between them, negative when date2 is earlier. From 31 December 2023 23:59 to 1
    // January 2024 00:00 is one minute, but also one year.
    auto mark = [&](const QDateTime &at) -> qint64 {
        const QDate d = at.date();
        const qint64 day = d.toJulianDay();
        const qint64 seconds = at.time().msecsSinceStartOfDay() / 1000;
        switch (interval) {
        case Interval::Year: return d.year();
        case Interval::Quarter: return d.year() * 4LL + (d.month() - 1) / 3;
        case Interval::Month: return d.year() * 12LL + d.month() - 1;
        case Interval::DayOfYear:
        case Interval::Day:
        case Interval::Weekday: return day;
        case Interval::Week: return weekStart(d, firstDay).toJulianDay();
        case Interval::Hour: return day * 24 + seconds / 3600;
        case Interval::Minute: return day * 1440 + seconds / 60;
        case Interval::Second: return day * 86400 + seconds;
        }
        return 0;
    };
    qint64 diff = mark(dateTimeArg(a[2])) - mark(dateTimeArg(a[1]));
    // Both marks are in days here. Week starts lie a multiple of seven apart, so their division is
    // exact; for "w" it cuts towards zero, and 13 days give 1.
    if (interval == Interval::Weekday || interval == Interval::Week)
        diff /= 7;
    // Seconds outgrow 32 bits after about 68 years, so the difference stays in 64 bits until it is
    // tested.
    if (diff < std::numeric_limits<qint32>::min() || diff > std::numeric_limits<qint32>::max())
        raiseRuntimeError(code::Overflow);
    return Value::fromInt(static_cast<qint32>(diff));
}

// DatePart(interval, date[, firstdayofweek[, firstweekofyear]]).
Value datePart(const Values &a)
{
    const Interval interval = intervalArg(a[0]);
    const int firstDay = firstDayArg(a, 2);
    const int firstWeek = firstWeekArg(a, 3);
    if (a[1].isNull())
        return a[1];
    const QDateTime at = dateTimeArg(a[1]);
    const QDate d = at.date();
    switch (interval) {
    case Interval::Year: return Value::fromInt(d.year());
    case Interval::Quarter: return Value::fromInt((d.month() - 1) / 3 + 1);
    case Interval::Month: return Value::fromInt(d.month());
    case Interval::DayOfYear: return Value::fromInt(d.dayOfYear());
    case Interval::Day: return Value::fromInt(d.day());
    case Interval::Weekday: return Value::fromInt(weekdayOf(d, firstDay));
    case Interval::Week: return Value::fromInt(weekOfYear(d, firstDay, firstWeek));
    case Interval::Hour: return Value::fromInt(at.time().hour());
    case Interval::Minute: return Value::fromInt(at.time().minute());
    case Interval::Second: return Value::fromInt(at.time().second());
    }
    raiseRuntimeError(code::InvalidCall);
}

// DateSerial(year, month, day): months and days past their range carry into the next larger
// unit; a year of one or two digits falls in 1930 to 2029.
Value dateSerial(const Values &a)
{
    qint64 year = toIntegerRange(a[0], -32768, 32767);
    const qint64 month = toIntegerRange(a[1], -32768, 32767);
    const qint64 day = toIntegerRange(a[2], -32768, 32767);
    if (year >= 0 && year < 100)
        year += year < 30 ? 2000 : 1900;
    // Counts months as addMonths does: year 2024, month 14 gives 24301, which is February 2025.
    // Days are added afterwards, so day 0 is the last day of the month before. Years 1 to 99 pass
    // the test below, as the days may still carry into year 100; dateResult decides.
    const qint64 total = year * 12 + month - 1;
    const qint64 y = floorDiv(total, 12);
    if (y < 1)  // no year that a date can hold
        raiseRuntimeError(code::InvalidCall);
    const QDate first(static_cast<int>(y), static_cast<int>(total - y * 12) + 1, 1);
    return dateResult(QDateTime(first.addDays(day - 1), QTime(0, 0), Qt::UTC));
}

// TimeSerial(hour, minute, second): past their range they carry into the day.
Value timeSerial(const Values &a)
{
    const qint64 seconds = toIntegerRange(a[0], -32768, 32767) * 3600LL + toIntegerRange(a[1], -32768, 32767) * 60LL
                           + toIntegerRange(a[2], -32768, 32767);
    // Counts from midnight of day zero: 25 hours give 1:00 on day 1, and minus one hour gives
    // 23:00 on 29 December 1899, about -1.958.
    return dateResult(dateTimeFromDate(0).addSecs(seconds));
}

Value dateValue(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromDate(dateNumber(dateTimeArg(a[0]).date()));
}

Value timeValue(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromDate(timeNumber(dateTimeArg(a[0]).time()));
}

Value isDate(const Values &a)
{
    // Only a Date or a text can give True; a number or Null gives False. Text that parses still
    // needs the range test, because parseDateText accepts years before 100.
    if (a[0].kind == Value::Kind::Date)
        return Value::fromBool(true);
    if (a[0].kind != Value::Kind::String)
        return Value::fromBool(false);
    const std::optional<double> d = parseDateText(a[0].text);
    return Value::fromBool(d && isDateInRange(*d));
}

Value cDate(const Values &a) { return Value::fromDate(toDate(a[0])); }

// WeekdayName(weekday[, abbreviate[, firstdayofweek]]): weekday counted from the first day.
Value weekdayName(const Values &a)
{
    const qint32 n = toLong(a[0]);
    const bool abbreviate = booleanArg(a, 1);
    const int firstDay = firstDayArg(a, 2);
    if (n < 1 || n > 7)
        raiseRuntimeError(code::InvalidCall);
    // Both numbers start at 1, so one is taken off each before the remainder: n 1 with firstDay 2
    // gives 2, which is Monday.
    return Value::fromText(dayName((n - 1 + firstDay - 1) % 7 + 1, abbreviate));
}

Value monthName(const Values &a)
{
    const qint32 n = toLong(a[0]);
    const bool abbreviate = booleanArg(a, 1);
    if (n < 1 || n > 12)
        raiseRuntimeError(code::InvalidCall);
    return Value::fromText(englishLocale().monthName(n, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Value formatDateTime(const Values &a)
{
    if (a[0].isNull())
        raiseRuntimeError(code::TypeMismatch);
    const double date = toDate(a[0]);
    // The date is converted before the format is read, so a bad date is reported first.
    switch (a.size() > 1 ? toLong(a[1]) : 0) {
    case 0: return Value::fromText(dateText(date));
    case 1: return Value::fromText(longDateText(date));
    case 2: return Value::fromText(ShortDateText(dateTimeFromDate(date).date()));
    case 3: return Value::fromText(LongTimeText(dateTimeFromDate(date).time()));
    case 4: return Value::fromText(shortTimeText(date));
    default: raiseRuntimeError(code::InvalidCall);
    }
}

} // namespace platform::vbscript::dates

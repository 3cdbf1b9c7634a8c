#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Dates as the script language keeps them: a day number counted from 30 December 1899, the time
// of day as its fraction (for days before that date the fraction still counts forward).
namespace platform::vbscript {

double dateFromDateTime(const QDateTime &at);
// The day number of a date at a time of day; the time alone stands on day zero.
double dateNumber(const QDate &date, const QTime &time = QTime(0, 0));
double timeNumber(const QTime &time);
// The date and time of a day number, to the second as the language shows and splits it. The
// wall-clock time is kept in UTC, so that no daylight-saving gap moves it.
QDateTime dateTimeFromDate(double date);
// Within 1 January 100 and 31 December 9999, the language's range of dates.
bool isDateInRange(double date);

// The general form: the system's short date and long time, the date alone at midnight and the
// time alone on day zero.
QString dateText(double date);
QString longDateText(double date);   // "Monday, January 5, 2026"
// The locale of the language's day and month names: English whatever the machine's.
const QLocale &englishLocale();
QString shortTimeText(double date);  // "07:04", 24 hours

// A date, a time or both written as the language reads them ("2/3/1980", "1980-02-03",
// "February 3, 1980", "3-Feb-1980 7:04 PM", "19:04:09"), or nothing.
std::optional<double> parseDateText(const QString &text);

} // namespace platform::vbscript

#pragma once

#include "Value.h"

// The built-in functions of dates and times, for the table of built-ins: each takes plain values,
// their number already checked. Now, Date, Time and Timer read the program's clock.
namespace platform::vbscript::dates {

Value now(const Values &a);
Value date(const Values &a);
Value time(const Values &a);
Value timer(const Values &a);

Value year(const Values &a);
Value month(const Values &a);
Value day(const Values &a);
Value hour(const Values &a);
Value minute(const Values &a);
Value second(const Values &a);
Value weekday(const Values &a);

Value dateAdd(const Values &a);
Value dateDiff(const Values &a);
Value datePart(const Values &a);
Value dateSerial(const Values &a);
Value timeSerial(const Values &a);
Value dateValue(const Values &a);
Value timeValue(const Values &a);
Value isDate(const Values &a);
Value cDate(const Values &a);

Value weekdayName(const Values &a);
Value monthName(const Values &a);
Value formatDateTime(const Values &a);

} // namespace platform::vbscript::dates

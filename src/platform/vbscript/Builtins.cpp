#include "Builtins.h"

#include "DateBuiltins.h"
#include "DateValue.h"
#include "Operators.h"
#include "ScriptError.h"
#include "TextSearch.h"

#include "platform/Ansi.h"
#include "platform/VbText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace platform::vbscript {

namespace {
using Kind = Value::Kind;

bool anyNull(const Values &args)
{
    return std::any_of(args.begin(), args.end(), [](const Value &v) { return v.isNull(); });
}

// A length, position or count: Null is no number (94), below the least allowed value is an
// invalid argument (5).
qint32 countArg(const Value &v, qint32 least)
{
    const qint32 n = toLong(v);
    if (n < least)
        raiseRuntimeError(code::InvalidCall);
    return n;
}

// Turns the script's compare mode into Qt's: 0 compares exactly, 1 ignores case, and any other
// number raises InvalidCall.
Qt::CaseSensitivity compareArg(const Value &v)
{
    const qint32 mode = toLong(v);
    if (mode != 0 && mode != 1)
        raiseRuntimeError(code::InvalidCall);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

// Gives a function from text to text the signature that the table needs. Null comes back as Null
// before any conversion; every other value is first turned into text, so UCase or Trim of a number
// works on its written form.
template <QString (*F)(const QString &)>
Value textFunction(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromText(F(toText(a[0])));
}

// Each character maps to one, as the language maps case: "ß" stays, "İ" lowers to "i". Qt
// leaves alone a character whose full mapping takes more than one; of those, these few have a
// mapping to one character of their own.
QChar upperOf(QChar c)
{
    const char16_t u = c.unicode();
    // Bit 3 tells small letters from capitals in these rows of eight: U+1F80 has it clear and
    // becomes U+1F88, while U+1F88 has it set and falls through to toUpper.
    if (u >= 0x1F80 && u <= 0x1FA7 && (u & 0x8) == 0)  // Greek with a iota below, to their capitals
        return QChar(char16_t(u + 8));
    if (u == 0x1FB3 || u == 0x1FC3 || u == 0x1FF3)
        return QChar(char16_t(u + 9));
    return c.toUpper();
}
QChar lowerOf(QChar c) { return c.unicode() == 0x0130 ? QLatin1Char('i') : c.toLower(); }

// Maps one QChar to one QChar, so the result is as long as the argument. The length is checked
// before the loop writes, because the first write makes the copy.
template <QChar (*Map)(QChar)>
QString eachCharacter(const QString &s)
{
    checkTextLength(s.size());
    QString mapped = s;
    for (QChar &c : mapped)
        c = Map(c);
    return mapped;
}

Value len(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromInt(static_cast<qint32>(toText(a[0]).size()));
}

Value left(const Values &a)
{
    // The count is checked before the Null test, so a negative count raises an error even when the
    // text is Null. Right and Mid keep the same order.
    const qint32 n = countArg(a[1], 0);
    return a[0].isNull() ? a[0] : Value::fromText(vb::Left(toText(a[0]), n));
}

Value right(const Values &a)
{
    const qint32 n = countArg(a[1], 0);
    return a[0].isNull() ? a[0] : Value::fromText(vb::Right(toText(a[0]), n));
}

Value mid(const Values &a)
{
    const qint32 start = countArg(a[1], 1);
    // Here -1 means that no length was given. A script cannot pass it itself, since countArg
    // refuses anything below 0.
    const qint32 length = a.size() > 2 ? countArg(a[2], 0) : -1;
    return a[0].isNull() ? a[0] : Value::fromText(vb::Mid(toText(a[0]), start, length));
}

// InStr(s, find), InStr(start, s, find), InStr(start, s, find, compare).
Value inStr(const Values &a)
{
    // With two arguments there is no start. From three on the start comes first and moves both
    // texts along by one place, so a compare mode can only be given together with a start.
    const bool withStart = a.size() > 2;
    const qint32 start = withStart ? countArg(a[0], 1) : 1;
    const Qt::CaseSensitivity cs = a.size() > 3 ? compareArg(a[3]) : Qt::CaseSensitive;
    const Value &s = a[withStart ? 1 : 0], &find = a[withStart ? 2 : 1];
    if (s.isNull() || find.isNull())
        return Value::null();
    const QString text = toText(s), sought = toText(find);
    // An empty find may sit one place behind the last character, hence the extra 1. InStr(4,
    // "abc", "") gives 4 and a start of 5 gives 0, while a find with characters in it already
    // gives 0 at a start of 4.
    if (text.isEmpty() || start > text.size() + (sought.isEmpty() ? 1 : 0))
        return Value::fromInt(0);
    if (sought.isEmpty())
        return Value::fromInt(start);
    // Compares find with what is left from start on: a start of 3 in "abcd" leaves two characters,
    // so a longer find gives 0 without a search.
    if (sought.size() > text.size() - (start - 1))
        return Value::fromInt(0);
    // The search counts from 0 and the script from 1. The added 1 also turns the search's -1 for
    // no match into the script's 0.
    return Value::fromInt(static_cast<qint32>(TextSearch(sought, cs).first(text, start - 1) + 1));
}

// InStrRev(s, find[, start[, compare]]): the last position of find ending at or before start
// (-1, the end of s).
Value inStrRev(const Values &a)
{
    // Read with toLong instead of countArg because the allowed values have a gap: -1 and
    // everything from 1 up are valid, 0 is not.
    const qint32 start = a.size() > 2 ? toLong(a[2]) : -1;
    if (start == 0 || start < -1)
        raiseRuntimeError(code::InvalidCall);
    const Qt::CaseSensitivity cs = a.size() > 3 ? compareArg(a[3]) : Qt::CaseSensitive;
    if (a[0].isNull() || a[1].isNull())
        return Value::null();
    const QString s = toText(a[0]), find = toText(a[1]);
    const qsizetype end = start == -1 ? s.size() : start;
    // A start behind the end of s gives 0; it is not cut back to the length of s.
    if (s.isEmpty() || end > s.size())
        return Value::fromInt(0);
    if (find.isEmpty())
        return Value::fromInt(static_cast<qint32>(end));
    // The whole match must fit into the first end characters. In "abcabc" with a start of 5, the
    // "abc" at position 4 would end at 6, so the result is 1.
    if (find.size() > end)
        return Value::fromInt(0);
    return Value::fromInt(static_cast<qint32>(TextSearch(find, cs, TextSearch::Backward).last(s, end) + 1));
}

Value strReverse(const Values &a)
{
    QString s = toText(a[0]);
    // The check comes before std::reverse, whose call of begin() gives s a buffer of its own when
    // the text is shared, so the argument's text stays as it was.
    checkTextLength(s.size());
    std::reverse(s.begin(), s.end());
    return Value::fromText(std::move(s));
}

// Split(s[, delimiter[, count[, compare]]]): at most count pieces (-1, all), the last holding
// the rest.
Value split(const Values &a)
{
    const QString s = toText(a[0]);
    const QString delimiter = a.size() > 1 ? toText(a[1]) : QStringLiteral(" ");
    const qint32 count = a.size() > 2 ? countArg(a[2], -1) : -1;
    const Qt::CaseSensitivity cs = a.size() > 3 ? compareArg(a[3]) : Qt::CaseSensitive;
    // Both cases give an array without elements, not an array holding one empty text.
    if (s.isEmpty() || count == 0)
        return Value::fromArray({});
    // Holds where each accepted delimiter begins. The loop ends at count - 1 cuts: "a,b,c" with a
    // count of 2 keeps only the cut at 1, which gives the pieces "a" and "b,c".
    std::vector<qsizetype> cuts;
    // The least that a piece costs, its slot in the array and the fixed part of a text; its
    // characters are not included.
    const qint64 pieceBytes = qint64(sizeof(Value)) + Budget::textBytes(0);
    const TextSearch search(delimiter, cs);
    // An empty delimiter is not searched for, as adding its size of 0 would not move the search
    // forward. Without cuts, the whole text becomes the single piece.
    if (!delimiter.isEmpty())
        for (qsizetype at = search.first(s, 0); at >= 0 && (count < 0 || qsizetype(cuts.size()) < count - 1);
             at = search.first(s, at + delimiter.size())) {
            // Each piece is work and memory: a runaway split stops before it is built.
            Budget::spend(1);
            // This cut is not yet in the list: n cuts so far become n + 1, and those make n + 2
            // pieces. The call only tests the room and takes none.
            Budget::makeRoom(qint64(cuts.size() + 2) * pieceBytes);
            cuts.push_back(at);
        }
    const qsizetype pieces = qsizetype(cuts.size()) + 1;
    Values items;
    items.reserve(pieces);
    qsizetype from = 0;
    for (const qsizetype at : cuts) {
        items.append(Value::fromText(s.mid(from, at - from)));
        from = at + delimiter.size();
    }
    // Runs even when nothing follows the last delimiter, so "a," gives two pieces, "a" and an
    // empty one.
    items.append(Value::fromText(s.mid(from)));
    return Value::fromArray(std::move(items));
}

// Join(array[, delimiter]).
Value join(const Values &a)
{
    if (!a[0].isArray())
        raiseRuntimeError(code::TypeMismatch);
    const QString delimiter = a.size() > 1 ? toText(a[1]) : QStringLiteral(" ");
    const Values &items = *a[0].items;
    // One step for each element, charged before the loop, so that even an array of empty texts
    // costs something to join.
    Budget::spend(items.size());
    QStringList texts;
    qsizetype length = 0;
    for (const Value &item : items) {
        texts.append(toText(item));
        // The delimiter counts from the second text on, which makes length the exact size of the
        // result so far. Checking it at each element stops an oversized join before the long text
        // is built.
        length += (texts.size() > 1 ? delimiter.size() : 0) + texts.last().size();
        checkTextLength(length);
    }
    return Value::fromText(texts.join(delimiter));
}

// Replace(s, find, with[, start[, count[, compare]]]): the result begins at start.
Value replace(const Values &a)
{
    // Null in any of the three texts is an error here, whereas InStr and Left answer Null with
    // Null.
    if (a[0].isNull() || a[1].isNull() || a[2].isNull())
        raiseRuntimeError(code::InvalidUseOfNull);
    const qint32 start = a.size() > 3 ? countArg(a[3], 1) : 1;
    const qint32 count = a.size() > 4 ? countArg(a[4], -1) : -1;
    const Qt::CaseSensitivity cs = a.size() > 5 ? compareArg(a[5]) : Qt::CaseSensitive;
    // Text before start is cut away first and does not return in the result: Replace("aXbX", "X",
    // "-", 3) works on "bX" and gives "b-".
    const QString s = vb::Mid(toText(a[0]), start), find = toText(a[1]), with = toText(a[2]);
    if (find.isEmpty() || count == 0)
        return Value::fromText(s);
    const TextSearch search(find, cs);
    QString out;
    qsizetype from = 0;
    // The search moves on through s and not through out, so inserted text is not searched again:
    // replacing "a" by "aa" in "aa" ends with "aaaa". A negative count leaves only the missing
    // match to end the loop.
    for (qint32 done = 0; count < 0 || done < count; ++done) {
        const qsizetype at = search.first(s, from);
        if (at < 0)
            break;
        Budget::spend(1);  // each replacement is work of its own, however short the texts
        out += QStringView(s).mid(from, at - from);
        out += with;
        // Checked at every replacement, so that a long replacement for a short find stops early
        // instead of growing out to the end of s.
        checkTextLength(out.size() + s.size() - at);
        from = at + find.size();
    }
    out += QStringView(s).mid(from);
    return Value::fromText(std::move(out));
}

Value space(const Values &a)
{
    const qint32 n = countArg(a[0], 0);
    // Comes before the QString is built, because n may be as large as a qint32 allows.
    checkTextLength(n);
    return Value::fromText(QString(n, QLatin1Char(' ')));
}

// String(n, c): c a text (its first character) or a character code.
Value string(const Values &a)
{
    if (anyNull(a))
        return Value::null();
    const qint32 n = countArg(a[0], 0);
    QChar c;
    // The kind of the value decides, not its look: String(2, "65") repeats the character "6",
    // while String(2, 65) repeats the character with code 65.
    if (a[1].kind == Kind::String) {
        if (a[1].text.isEmpty())
            raiseRuntimeError(code::InvalidCall);
        c = a[1].text[0];
    } else {
        const qint32 code = toLong(a[1]);
        // Brings any code into 0 to 255. The second remainder is needed because C++ keeps the
        // sign: -1 % 256 is -1, and adding 256 makes it 255. A code of 321 becomes 65.
        c = ansiChar(((code % 256) + 256) % 256);
    }
    checkTextLength(n);
    return Value::fromText(QString(n, c));
}

Value cStr(const Values &a) { return Value::fromText(toText(a[0])); }
// CInt and CLng both yield an Integer value and differ only in the range they accept: CInt takes
// -32768 to 32767, CLng what toLong allows.
Value cInt(const Values &a) { return Value::fromInt(toIntegerRange(a[0], -32768, 32767)); }
Value cLng(const Values &a) { return Value::fromInt(toLong(a[0])); }
Value cDbl(const Values &a) { return Value::fromDouble(toDouble(a[0])); }

// Round(number[, decimals]): half to even; a whole number stays as it is.
Value round(const Values &a)
{
    const qint32 decimals = a.size() > 1 ? toLong(a[1]) : 0;
    if (decimals < 0)
        raiseRuntimeError(code::InvalidCall);
    // Null and Integer go back as they came, and Empty and Boolean become their number, so none of
    // them reaches the floating-point steps below. A text does, and comes back as a Double.
    const Value &v = a[0];
    switch (v.kind) {
    case Kind::Null:
    case Kind::Integer: return v;
    case Kind::Empty:
    case Kind::Boolean: return numeric(v);
    default: break;
    }
    const double x = toDouble(v);
    const double scale = std::pow(10.0, decimals);
    // Round(0.125, 2) scales to 12.5, rounds to the even 12 and gives 0.12. With very many
    // decimals scale becomes infinite, and the product is then infinite or, for 0, not a number; x
    // is returned unchanged in that case.
    const double r = std::isfinite(x * scale) ? roundHalfEven(x * scale) / scale : x;
    // A date stays a date. Rounding has changed its number, so the range is tested again before
    // the value is built.
    if (v.kind == Kind::Date) {
        if (!isDateInRange(r))
            raiseRuntimeError(code::Overflow);
        return Value::fromDate(r);
    }
    return Value::fromDouble(r);
}

// A tristate argument of the Format functions: -1 true, 0 false, -2 the system's default.
bool tristateArg(const Values &a, qsizetype at, bool byDefault)
{
    if (a.size() <= at)
        return byDefault;
    const qint32 v = toLong(a[at]);
    // Any number other than 0 and -2 counts as true, not just -1.
    return v == -2 ? byDefault : v != 0;
}

// The digits of |x| as CStr keeps them (15 significant), rounded half away from zero at the
// given number of decimals: the whole part and the decimals.
std::pair<QString, QString> fixedDigits(double x, int decimals)
{
    // 1234.567 at 2 decimals becomes the digits 1234567 followed by zeros, with point at 4. Six
    // digits are kept, the 7 after them rounds the last one up, and the result is "1234" and "57".
    const QString e = QString::number(std::fabs(x), 'e', 14);  // "d.dddddddddddddde+XX"
    QString digits = e.left(1) + e.mid(2, 14);
    qsizetype point = e.mid(e.indexOf(QLatin1Char('e')) + 1).toInt() + 1;  // digits before the point
    // 0.00123 has the exponent -3, so point is -2: two zeros go in front and point becomes 0. The
    // whole part of a number below 1 is then empty, while 0 itself has the whole part "0".
    if (point < 0) {  // leading zeros after the point
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    const qsizetype keep = point + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        // Carries the rounding leftwards through the nines. 9.996 at 2 decimals keeps 999, which
        // turns into 000; the carry then runs off the front, a 1 is put there and point moves to
        // 2, giving "10" and "00". When no digit is kept, as for 0.6 at 0 decimals, the loop goes
        // straight to that case.
        for (qsizetype i = keep - 1; up; --i) {
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
                break;
            }
            const bool carry = digits[i] == QLatin1Char('9');
            digits[i] = carry ? QLatin1Char('0') : QChar(digits[i].unicode() + 1);
            if (!carry)
                break;
        }
    }
    // Fills up numbers with more places than the 15 digits kept: 1e20 has its point at 21, so six
    // zeros are added before the point and then one for each decimal.
    digits = digits.leftJustified(point + decimals, QLatin1Char('0'));
    return {digits.left(point), digits.mid(point)};
}

// FormatNumber(number[, decimals[, leading zero[, parentheses[, grouping]]]]), in the system's
// form: "1,234.57", 2 decimals (-1) by default.
Value formatNumber(const Values &a)
{
    // Null is refused here, though many of the text functions pass it through.
    if (a[0].isNull())
        raiseRuntimeError(code::TypeMismatch);
    const double x = toDouble(a[0]);
    const qint32 decimals = a.size() > 1 ? toLong(a[1]) : -1;
    if (decimals < -1 || decimals > 255)
        raiseRuntimeError(code::InvalidCall);
    const bool leadingZero = tristateArg(a, 2, true);
    const bool parentheses = tristateArg(a, 3, false);
    const bool grouping = tristateArg(a, 4, true);
    auto [whole, fraction] = fixedDigits(x, decimals < 0 ? 2 : decimals);
    const QString all = whole + fraction;
    // Looks at the rounded digits, not at x, so that -0.001 at 2 decimals gives "0.00" without a
    // minus sign or parentheses.
    const bool zero = std::all_of(all.begin(), all.end(), [](QChar c) { return c == QLatin1Char('0'); });
    // fixedDigits writes the missing whole part of 0.5 as an empty text but that of 0 as "0", so
    // the zero may have to be added in one case and removed in the other.
    if (whole.isEmpty() && leadingZero)
        whole = QStringLiteral("0");
    else if (whole == QLatin1String("0") && !leadingZero)
        whole.clear();
    // Goes from right to left so that a comma does not shift the places still to come: "1234567"
    // gets one at 4 and then one at 1. Stopping above 0 keeps "123" free of a leading comma.
    if (grouping)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, QLatin1Char(','));
    QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (x < 0 && !zero)
        text = parentheses ? QLatin1Char('(') + text + QLatin1Char(')') : QLatin1Char('-') + text;
    return Value::fromText(std::move(text));
}

Value isNullFn(const Values &a) { return Value::fromBool(a[0].isNull()); }
Value isEmptyFn(const Values &a) { return Value::fromBool(a[0].isEmpty()); }

// Decides by kind and looks into the value only for a text, which counts if parseNumber can read
// it. Empty and Boolean count as numbers; Null, dates and arrays do not.
Value isNumeric(const Values &a)
{
    switch (a[0].kind) {
    case Kind::Empty:
    case Kind::Boolean:
    case Kind::Integer:
    case Kind::Double: return Value::fromBool(true);
    case Kind::String: return Value::fromBool(parseNumber(a[0].text).has_value());
    default: return Value::fromBool(false);
    }
}

Value chr(const Values &a)
{
    // A code outside 0 to 255 is an error here, while String wraps it into that range.
    const qint32 code = toLong(a[0]);
    if (code < 0 || code > 255)
        raiseRuntimeError(code::InvalidCall);
    return Value::fromText(QString(ansiChar(code)));
}

Value asc(const Values &a)
{
    // Only the first character counts, so an empty text has no code to give and raises
    // InvalidCall.
    const QString s = toText(a[0]);
    if (s.isEmpty())
        raiseRuntimeError(code::InvalidCall);
    return Value::fromInt(ansiCode(s[0]));
}

// Each entry holds the least and the greatest number of arguments and the function. The functions
// rely on these limits when they index their arguments: lowering a minimum calls for a size check
// in the function, and raising a maximum has no effect until the function reads the new argument.
const QHash<QString, Builtin> &builtins()
{
    static const QHash<QString, Builtin> table = {
        {QStringLiteral("trim"), {1, 1, textFunction<vb::Trim>}},
        {QStringLiteral("ltrim"), {1, 1, textFunction<vb::LTrim>}},
        {QStringLiteral("rtrim"), {1, 1, textFunction<vb::RTrim>}},
        {QStringLiteral("ucase"), {1, 1, textFunction<eachCharacter<upperOf>>}},
        {QStringLiteral("lcase"), {1, 1, textFunction<eachCharacter<lowerOf>>}},
        {QStringLiteral("left"), {2, 2, left}},
        {QStringLiteral("right"), {2, 2, right}},
        {QStringLiteral("mid"), {2, 3, mid}},
        {QStringLiteral("len"), {1, 1, len}},
        {QStringLiteral("instr"), {2, 4, inStr}},
        {QStringLiteral("instrrev"), {2, 4, inStrRev}},
        {QStringLiteral("replace"), {3, 6, replace}},
        {QStringLiteral("strreverse"), {1, 1, strReverse}},
        {QStringLiteral("split"), {1, 4, split}},
        {QStringLiteral("join"), {1, 2, join}},
        {QStringLiteral("space"), {1, 1, space}},
        {QStringLiteral("string"), {2, 2, string}},
        {QStringLiteral("chr"), {1, 1, chr}},
        {QStringLiteral("asc"), {1, 1, asc}},
        {QStringLiteral("cstr"), {1, 1, cStr}},
        {QStringLiteral("cint"), {1, 1, cInt}},
        {QStringLiteral("clng"), {1, 1, cLng}},
        {QStringLiteral("cdbl"), {1, 1, cDbl}},
        {QStringLiteral("round"), {1, 2, round}},
        {QStringLiteral("formatnumber"), {1, 5, formatNumber}},
        {QStringLiteral("isnull"), {1, 1, isNullFn}},
        {QStringLiteral("isempty"), {1, 1, isEmptyFn}},
        {QStringLiteral("isnumeric"), {1, 1, isNumeric}},
        {QStringLiteral("isdate"), {1, 1, dates::isDate}},
        {QStringLiteral("cdate"), {1, 1, dates::cDate}},
        {QStringLiteral("now"), {0, 0, dates::now}},
        {QStringLiteral("date"), {0, 0, dates::date}},
        {QStringLiteral("time"), {0, 0, dates::time}},
        {QStringLiteral("timer"), {0, 0, dates::timer}},
        {QStringLiteral("year"), {1, 1, dates::year}},
        {QStringLiteral("month"), {1, 1, dates::month}},
        {QStringLiteral("day"), {1, 1, dates::day}},
        {QStringLiteral("hour"), {1, 1, dates::hour}},
        {QStringLiteral("minute"), {1, 1, dates::minute}},
        {QStringLiteral("second"), {1, 1, dates::second}},
        {QStringLiteral("weekday"), {1, 2, dates::weekday}},
        {QStringLiteral("dateadd"), {3, 3, dates::dateAdd}},
        {QStringLiteral("datediff"), {3, 5, dates::dateDiff}},
        {QStringLiteral("datepart"), {2, 4, dates::datePart}},
        {QStringLiteral("dateserial"), {3, 3, dates::dateSerial}},
        {QStringLiteral("timeserial"), {3, 3, dates::timeSerial}},
        {QStringLiteral("datevalue"), {1, 1, dates::dateValue}},
        {QStringLiteral("timevalue"), {1, 1, dates::timeValue}},
        {QStringLiteral("weekdayname"), {1, 3, dates::weekdayName}},
        {QStringLiteral("monthname"), {1, 2, dates::monthName}},
        {QStringLiteral("formatdatetime"), {1, 2, dates::formatDateTime}},
    };
    return table;
}

// The rest of the language's function library, and its statements that run code from a text:
// names of functions that this engine does not offer (objects, files, dialogs, code from text,
// and what formulas have not needed).
const QSet<QString> &notOffered()
{
    // Shares no name with builtins(). A name in both would be found by findBuiltin and still be
    // reported by isNotOffered, so a function added there must leave this set.
    static const QSet<QString> names = {
        QStringLiteral("abs"), QStringLiteral("array"), QStringLiteral("ascb"), QStringLiteral("ascw"),
        QStringLiteral("atn"), QStringLiteral("cbool"), QStringLiteral("cbyte"), QStringLiteral("ccur"),
        QStringLiteral("chrb"), QStringLiteral("chrw"), QStringLiteral("cos"), QStringLiteral("createobject"),
        QStringLiteral("csng"), QStringLiteral("escape"), QStringLiteral("eval"), QStringLiteral("execute"),
        QStringLiteral("executeglobal"), QStringLiteral("exp"), QStringLiteral("filter"), QStringLiteral("fix"),
        QStringLiteral("formatcurrency"), QStringLiteral("formatpercent"), QStringLiteral("getlocale"),
        QStringLiteral("getobject"), QStringLiteral("getref"), QStringLiteral("hex"), QStringLiteral("inputbox"),
        QStringLiteral("instrb"), QStringLiteral("int"), QStringLiteral("isarray"), QStringLiteral("isobject"),
        QStringLiteral("lbound"), QStringLiteral("leftb"), QStringLiteral("lenb"), QStringLiteral("loadpicture"),
        QStringLiteral("log"), QStringLiteral("midb"), QStringLiteral("msgbox"), QStringLiteral("oct"),
        QStringLiteral("rgb"), QStringLiteral("rightb"), QStringLiteral("rnd"), QStringLiteral("scriptengine"),
        QStringLiteral("scriptenginebuildversion"), QStringLiteral("scriptenginemajorversion"),
        QStringLiteral("scriptengineminorversion"), QStringLiteral("setlocale"), QStringLiteral("sgn"),
        QStringLiteral("sin"), QStringLiteral("sqr"), QStringLiteral("strcomp"), QStringLiteral("tan"),
        QStringLiteral("typename"), QStringLiteral("ubound"), QStringLiteral("unescape"), QStringLiteral("vartype"),
    };
    return names;
}
} // namespace

// The lookup is exact and the keys are in lower case, so the caller must lower the name first. The
// pointer leads into the static table: it stays valid between runs and is not the caller's to
// delete. An unknown name gives null.
const Builtin *findBuiltin(const QString &key)
{
    const auto it = builtins().constFind(key);
    return it == builtins().constEnd() ? nullptr : &it.value();
}

bool isNotOffered(const QString &key) { return notOffered().contains(key); }

// Finds a constant by its lower-case name, or gives null. The value belongs to the static table,
// as with findBuiltin.
const Value *findConstant(const QString &key)
{
    // Built outside any run's memory: the table lives as long as the program.
    auto text = [](const char *s) {
        Value v;
        v.kind = Kind::String;
        v.text = QString::fromLatin1(s);
        return v;
    };
    // Several of these numbers are the ones the functions above test for: compareArg accepts just
    // vbBinaryCompare and vbTextCompare, and vbUseDefault is the -2 that tristateArg replaces by
    // the default. A change on one side needs the same change on the other.
    static const QHash<QString, Value> constants = {
        {QStringLiteral("vbcr"), text("\r")},
        {QStringLiteral("vblf"), text("\n")},
        {QStringLiteral("vbcrlf"), text("\r\n")},
        {QStringLiteral("vbnewline"), text("\r\n")},
        {QStringLiteral("vbtab"), text("\t")},
        {QStringLiteral("vbnullstring"), text("")},
        {QStringLiteral("vbgeneraldate"), Value::fromInt(0)},
        {QStringLiteral("vblongdate"), Value::fromInt(1)},
        {QStringLiteral("vbshortdate"), Value::fromInt(2)},
        {QStringLiteral("vblongtime"), Value::fromInt(3)},
        {QStringLiteral("vbshorttime"), Value::fromInt(4)},
        {QStringLiteral("vbbinarycompare"), Value::fromInt(0)},
        {QStringLiteral("vbtextcompare"), Value::fromInt(1)},
        {QStringLiteral("vbusesystemdayofweek"), Value::fromInt(0)},
        {QStringLiteral("vbsunday"), Value::fromInt(1)},
        {QStringLiteral("vbmonday"), Value::fromInt(2)},
        {QStringLiteral("vbtuesday"), Value::fromInt(3)},
        {QStringLiteral("vbwednesday"), Value::fromInt(4)},
        {QStringLiteral("vbthursday"), Value::fromInt(5)},
        {QStringLiteral("vbfriday"), Value::fromInt(6)},
        {QStringLiteral("vbsaturday"), Value::fromInt(7)},
        {QStringLiteral("vbusesystem"), Value::fromInt(0)},
        {QStringLiteral("vbfirstjan1"), Value::fromInt(1)},
        {QStringLiteral("vbfirstfourdays"), Value::fromInt(2)},
        {QStringLiteral("vbfirstfullweek"), Value::fromInt(3)},
        {QStringLiteral("vbtrue"), Value::fromInt(-1)},
        {QStringLiteral("vbfalse"), Value::fromInt(0)},
        {QStringLiteral("vbusedefault"), Value::fromInt(-2)},
    };
    const auto it = constants.constFind(key);
    return it == constants.constEnd() ? nullptr : &it.value();
}

Value callBuiltin(const Builtin &builtin, const Values &args)
{
    // Must come first, since the functions read their required arguments unchecked: Left with a
    // single argument ends here and does not read a missing a[1].
    if (args.size() < builtin.minArgs || args.size() > builtin.maxArgs)
        raiseRuntimeError(code::WrongArguments);
    // The results of plain() go into a list of their own, so the caller's args stay unchanged and
    // the function sees only the converted values.
    Values plainArgs;
    plainArgs.reserve(args.size());
    for (const Value &v : args) {
        plainArgs.append(plain(v));
        // A function reads the texts it is handed, if only to convert them.
        if (plainArgs.last().kind == Kind::String)
            Budget::touch(plainArgs.last().text.size());
    }
    return builtin.function(plainArgs);
}

} // namespace platform::vbscript

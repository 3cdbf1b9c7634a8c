#include "Value.h"

#include "DateValue.h"
#include "RecordsetObject.h"
#include "ScriptControl.h"
#include "ScriptError.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform::vbscript {

Value Value::fromWhole(qint64 n)
{
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return fromInt(static_cast<qint32>(n));
    // Above 2^53 a double no longer holds every whole number, so the last digits may be rounded.
    return fromDouble(static_cast<double>(n));
}

Value Value::fromText(QString s)
{
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    // A text built by appending has room to grow; what a value keeps is only its characters.
    if (v.text.isDetached() && v.text.capacity() > v.text.size())
        v.text.squeeze();
    v.hold = Budget::holdText(v.text);
    return v;
}

Value Value::fromArray(QList<Value> items)
{
    Value v;
    v.kind = Kind::Array;
    // The size is read before the list is moved away below. Only the Value slots are counted here;
    // texts inside made by fromText carry their own holds.
    v.hold = Budget::hold(items.size() * static_cast<qint64>(sizeof(Value)));
    v.items = std::make_shared<const QList<Value>>(std::move(items));
    return v;
}

// Call this before building a text, with its final length: the fixed limit is tested first, then
// the room left to the run.
void checkTextLength(qsizetype length)
{
    if (length > maxTextLength)
        raiseRuntimeError(code::OutOfStringSpace);
    Budget::makeRoom(Budget::textBytes(length));
}

// Repeats while the default value is itself an object, so the result is never an object.
Value plain(const Value &v) { return v.isObject() ? plain(v.object->value()) : v; }

double roundHalfEven(double d)
{
    const double r = std::round(d);
    // An exact half is rounded at half its size and doubled, which always gives an even number:
    // 2.5 becomes 2 * round(1.25) = 2, and 3.5 becomes 2 * round(1.75) = 4.
    if (std::fabs(d - std::trunc(d)) == 0.5)
        return 2.0 * std::round(d / 2.0);
    return r;
}

std::optional<qint32> radixNumber(QStringView digits, int base)
{
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok, base);
    if (!ok || digits.isEmpty())
        return std::nullopt;
    // Up to 16 bits the number is an Integer, up to 32 a Long: &HFFFF is -1, &H10000 is 65536.
    if (n <= 0xFFFFu)
        return static_cast<qint16>(static_cast<quint16>(n));
    // The upper half wraps to negative as in the 16-bit case: FFFFFFFF is -1. Anything wider than
    // 32 bits gives nothing.
    if (n <= 0xFFFFFFFFu)
        return static_cast<qint32>(static_cast<quint32>(n));
    return std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    Budget::touch(text.size());
    const QStringView s = QStringView(text).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    if (i + 1 < s.size() && s[i] == QLatin1Char('&')) {
        const QChar kind = s[i + 1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : 8;
        // The letter is optional for octal: in "&O17" the digits start after the O, in "&17" right
        // after the ampersand, and both give 15.
        const qsizetype from = kind == QLatin1Char('H') || kind == QLatin1Char('O') ? i + 2 : i + 1;
        const std::optional<qint32> n = radixNumber(s.mid(from), base);
        if (!n)
            return std::nullopt;
        // The sign applies after the wrap to a signed number, so "-&HFFFF" is -(-1) = 1.
        return negative ? -static_cast<double>(*n) : static_cast<double>(*n);
    }
    // The number in the form the C library reads: "-123.45e+6".
    std::string digits;
    digits.reserve(static_cast<size_t>(s.size()) + 1);
    // Only a minus is copied, because std::from_chars does not accept a leading plus.
    if (negative)
        digits += '-';
    auto isDigit = [&](qsizetype at) { return at < s.size() && s[at] >= QLatin1Char('0') && s[at] <= QLatin1Char('9'); };
    // These two counts serve only to tell too large from too small when the conversion is out of
    // range. Zeros before the first other digit do not count as significant.
    qsizetype whole = 0, leadingZeros = 0;  // significant digits of the whole part, zeros that open the decimals
    bool mantissa = false, significant = false;
    // Thousands separators stand between digits of the whole part.
    while (isDigit(i) || (mantissa && i < s.size() && s[i] == QLatin1Char(',') && isDigit(i + 1))) {
        // Commas are dropped without checking the group size, so "1,234" is 1234 and "1,2" is 12.
        // A comma with no digit after it ends the loop, and the text is then rejected as having
        // characters left over.
        if (s[i] != QLatin1Char(',')) {
            significant = significant || s[i] != QLatin1Char('0');
            whole += significant ? 1 : 0;
            digits += char(s[i].unicode());
        }
        mantissa = true;
        ++i;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        // The point is copied only before a digit: "5." is read as "5", and "." alone has no
        // mantissa and gives nothing.
        if (isDigit(i))
            digits += '.';
        while (isDigit(i)) {
            significant = significant || s[i] != QLatin1Char('0');
            leadingZeros += significant ? 0 : 1;
            digits += char(s[i++].unicode());
            mantissa = true;
        }
    }
    if (!mantissa)
        return std::nullopt;
    qint64 exponent = 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        // The letter D is accepted as an exponent mark too, but std::from_chars knows only E, so
        // either is written as e.
        digits += 'e';
        ++i;
        const bool down = i < s.size() && s[i] == QLatin1Char('-');
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            digits += char(s[i++].unicode());
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i)) {
            // The cap keeps a very long exponent from overflowing the counter; the digits
            // themselves are still passed on in full.
            exponent = std::min<qint64>(exponent * 10 + (s[i].unicode() - '0'), 1'000'000);
            digits += char(s[i++].unicode());
        }
        exponent = down ? -exponent : exponent;
    }
    // Any character left over makes the whole text no number, as in "12abc".
    if (i != s.size())
        return std::nullopt;
    double d = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (error == std::errc::result_out_of_range) {
        // Too large is an overflow for the caller to raise; too small is no number.
        const qint64 magnitude = whole > 0 ? whole + exponent : exponent - leadingZeros;
        // The estimate is the decimal position of the first significant digit. "1E400" gives 1 +
        // 400 = 401 and so an infinity; "0.01E-400" gives -400 - 1 = -401 and so nothing.
        if (magnitude <= 0)
            return std::nullopt;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return d;
}

std::optional<bool> booleanText(const QString &text)
{
    Budget::touch(text.size());
    const QStringView t = QStringView(text).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString numberText(double d)
{
    // Negative zero compares equal to 0 and is written without a sign as well.
    if (d == 0)
        return QStringLiteral("0");
    // Fifteen digits hide binary rounding: the sum of 0.1 and 0.2 is written 0.3. From 1E+15 on,
    // the exponent form is used.
    return QString::number(d, 'G', 15);
}

double toDouble(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Empty: return 0;
    case Value::Kind::Null: raiseRuntimeError(code::InvalidUseOfNull);
    // True is -1 in arithmetic, not 1.
    case Value::Kind::Boolean: return v.boolean ? -1 : 0;
    case Value::Kind::Integer: return v.integer;
    case Value::Kind::Double:
    case Value::Kind::Date: return v.number;
    case Value::Kind::String: {
        const std::optional<double> d = parseNumber(v.text);
        if (!d)
            raiseRuntimeError(code::TypeMismatch);
        if (!std::isfinite(*d))
            raiseRuntimeError(code::Overflow);
        return *d;
    }
    case Value::Kind::Object: return toDouble(plain(v));
    case Value::Kind::Array: break;
    }
    raiseRuntimeError(code::TypeMismatch);
}

// Both bounds are inclusive, and rounding comes before the range test: with high at 255, 255.4 is
// accepted and 255.5 rounds to 256 and raises Overflow.
qint32 toIntegerRange(const Value &v, qint32 low, qint32 high)
{
    if (v.kind == Value::Kind::Integer && v.integer >= low && v.integer <= high)
        return v.integer;
    const double r = roundHalfEven(toDouble(v));
    // Written as a negated range test so that NaN, which fails every comparison, raises Overflow
    // instead of reaching the cast.
    if (!(r >= low && r <= high))
        raiseRuntimeError(code::Overflow);
    return static_cast<qint32>(r);
}

qint32 toLong(const Value &v)
{
    return toIntegerRange(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

QString toText(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Empty: return QString();
    case Value::Kind::Null: raiseRuntimeError(code::InvalidUseOfNull);
    case Value::Kind::Boolean: return v.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Integer: return QString::number(v.integer);
    case Value::Kind::Double: return numberText(v.number);
    case Value::Kind::Date: return dateText(v.number);
    case Value::Kind::String: return v.text;
    case Value::Kind::Object: return toText(plain(v));
    case Value::Kind::Array: break;
    }
    raiseRuntimeError(code::TypeMismatch);
}

QString displayText(const Value &v)
{
    // The object is resolved before the Null test, since its default value may be Null, for which
    // toText would raise an error.
    const Value p = plain(v);
    return p.isNull() ? QString() : toText(p);
}

double toDate(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Null: raiseRuntimeError(code::InvalidUseOfNull);
    case Value::Kind::Date: return v.number;
    case Value::Kind::String: {
        // A text goes through the date parser rather than parseNumber, so failure here is a type
        // mismatch and not an overflow.
        const std::optional<double> d = parseDateText(v.text);
        if (!d)
            raiseRuntimeError(code::TypeMismatch);
        return *d;
    }
    case Value::Kind::Object: return toDate(plain(v));
    case Value::Kind::Array: raiseRuntimeError(code::TypeMismatch);
    default: {
        // Takes the remaining kinds as day numbers, Empty being 0 and True -1, and checks the
        // range that a stored Date is not checked for again.
        const double d = toDouble(v);
        if (!isDateInRange(d))
            raiseRuntimeError(code::Overflow);
        return d;
    }
    }
}

bool isTrue(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return false;
    case Value::Kind::Boolean: return v.boolean;
    case Value::Kind::Integer: return v.integer != 0;
    case Value::Kind::Double:
    case Value::Kind::Date: return v.number != 0;
    case Value::Kind::String:
        if (const std::optional<bool> b = booleanText(v.text))
            return *b;
        return toDouble(v) != 0;
    case Value::Kind::Object: return isTrue(plain(v));
    case Value::Kind::Array: break;
    }
    raiseRuntimeError(code::TypeMismatch);
}

Value fromVariant(const QVariant &v)
{
    // Must come before the isNull test: an invalid QVariant is also null to Qt, and Empty would
    // turn into Null.
    if (!v.isValid())
        return {};
    if (IsScriptNull(v))
        return Value::null();
    // A declared metatype has no constant to switch on, so it is compared by type ahead of the
    // switch.
    if (v.metaType() == QMetaType::fromType<Recordset>())
        return Value::fromObject(std::make_shared<RecordsetObject>(v.value<Recordset>()));
    if (v.isNull())
        return Value::null();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return Value::fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Value::fromInt(v.toInt());
    // These may exceed 32 bits, so fromWhole chooses between Integer and Double.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: return Value::fromWhole(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Compared as unsigned, because a number of 2^63 or more would turn negative on its way
        // through fromWhole.
        const qulonglong n = v.toULongLong();
        return n <= static_cast<qulonglong>(std::numeric_limits<qint32>::max()) ? Value::fromInt(static_cast<qint32>(n))
                                                                                : Value::fromDouble(static_cast<double>(n));
    }
    case QMetaType::Double:
    case QMetaType::Float: return Value::fromDouble(v.toDouble());
    case QMetaType::QDateTime: return Value::fromDate(dateFromDateTime(v.toDateTime()));
    case QMetaType::QDate: return Value::fromDate(dateNumber(v.toDate()));
    case QMetaType::QTime: return Value::fromDate(timeNumber(v.toTime()));
    case QMetaType::QVariantList: {
        Values items;
        // Elements are converted by the same rules, so a list within a list becomes an array
        // within an array.
        for (const QVariant &item : v.toList())
            items.append(fromVariant(item));
        return Value::fromArray(std::move(items));
    }
    // Covers QString and whatever else Qt can turn into text; a type without such a conversion
    // becomes an empty text.
    default: return Value::fromText(v.toString());
    }
}

QVariant toVariant(const Value &v)
{
    switch (v.kind) {
    case Value::Kind::Empty: return {};
    case Value::Kind::Null: return ScriptNull();
    case Value::Kind::Boolean: return v.boolean;
    case Value::Kind::Integer: return v.integer;
    case Value::Kind::Double: return v.number;
    case Value::Kind::Date: {
        const QDateTime at = dateTimeFromDate(v.number);
        // Only the date and clock reading are kept, and the new QDateTime takes them as local
        // time.
        return QDateTime(at.date(), at.time());  // local wall-clock time, as the database gives it
    }
    case Value::Kind::String: return v.text;
    // The host receives the value an object stands for, never the object itself.
    case Value::Kind::Object: return toVariant(plain(v));
    case Value::Kind::Array: {
        QVariantList items;
        for (const Value &item : *v.items)
            items.append(toVariant(item));
        return items;
    }
    }
    return {};
}

} // namespace platform::vbscript

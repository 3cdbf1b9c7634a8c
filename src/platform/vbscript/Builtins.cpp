#include "Builtins.h"

#include "DateValue.h"
#include "ScriptError.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/VbText.h"

#include <QHash>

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

Qt::CaseSensitivity compareArg(const Value &v)
{
    const qint32 mode = toLong(v);
    if (mode != 0 && mode != 1)
        raiseRuntimeError(code::InvalidCall);
    return mode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

template <QString (*F)(const QString &)>
Value textFunction(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromText(F(toText(a[0])));
}

QString upper(const QString &s) { return s.toUpper(); }
QString lower(const QString &s) { return s.toLower(); }

Value len(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    return Value::fromInt(static_cast<qint32>(toText(a[0]).size()));
}

Value left(const Values &a)
{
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
    const qint32 length = a.size() > 2 ? countArg(a[2], 0) : -1;
    return a[0].isNull() ? a[0] : Value::fromText(vb::Mid(toText(a[0]), start, length));
}

// InStr(s, find), InStr(start, s, find), InStr(start, s, find, compare).
Value inStr(const Values &a)
{
    const bool withStart = a.size() > 2;
    const qint32 start = withStart ? countArg(a[0], 1) : 1;
    const Qt::CaseSensitivity cs = a.size() > 3 ? compareArg(a[3]) : Qt::CaseSensitive;
    const Value &s = a[withStart ? 1 : 0], &find = a[withStart ? 2 : 1];
    if (s.isNull() || find.isNull())
        return Value::null();
    const QString text = toText(s);
    if (text.isEmpty())
        return Value::fromInt(0);
    return Value::fromInt(static_cast<qint32>(vb::InStr(start, text, toText(find), cs)));
}

// Replace(s, find, with[, start[, count[, compare]]]): the result begins at start.
Value replace(const Values &a)
{
    if (a[0].isNull() || a[1].isNull() || a[2].isNull())
        raiseRuntimeError(code::InvalidUseOfNull);
    const qint32 start = a.size() > 3 ? countArg(a[3], 1) : 1;
    const qint32 count = a.size() > 4 ? countArg(a[4], -1) : -1;
    const Qt::CaseSensitivity cs = a.size() > 5 ? compareArg(a[5]) : Qt::CaseSensitive;
    const QString s = vb::Mid(toText(a[0]), start), find = toText(a[1]), with = toText(a[2]);
    if (find.isEmpty() || count == 0)
        return Value::fromText(s);
    QString out;
    qsizetype from = 0;
    for (qint32 done = 0; count < 0 || done < count; ++done) {
        const qsizetype at = s.indexOf(find, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += with;
        checkTextLength(out.size() + s.size() - at);
        from = at + find.size();
    }
    out += QStringView(s).mid(from);
    return Value::fromText(out);
}

Value space(const Values &a)
{
    const qint32 n = countArg(a[0], 0);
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
    if (a[1].kind == Kind::String) {
        if (a[1].text.isEmpty())
            raiseRuntimeError(code::InvalidCall);
        c = a[1].text[0];
    } else {
        const qint32 code = toLong(a[1]);
        c = ansiChar(((code % 256) + 256) % 256);
    }
    checkTextLength(n);
    return Value::fromText(QString(n, c));
}

Value cStr(const Values &a) { return Value::fromText(toText(a[0])); }
Value cInt(const Values &a) { return Value::fromInt(toIntegerRange(a[0], -32768, 32767)); }
Value cLng(const Values &a) { return Value::fromInt(toLong(a[0])); }
Value cDbl(const Values &a) { return Value::fromDouble(toDouble(a[0])); }
Value cDate(const Values &a) { return Value::fromDate(toDate(a[0])); }

Value isNullFn(const Values &a) { return Value::fromBool(a[0].isNull()); }
Value isEmptyFn(const Values &a) { return Value::fromBool(a[0].isEmpty()); }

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

template <int Part>
Value datePart(const Values &a)
{
    if (a[0].isNull())
        return a[0];
    const QDateTime at = dateTimeFromDate(toDate(a[0]));
    const int parts[] = {at.date().year(), at.date().month(), at.date().day(),
                         at.time().hour(), at.time().minute(), at.time().second()};
    return Value::fromInt(parts[Part]);
}

Value formatDateTime(const Values &a)
{
    const double date = toDate(a[0]);
    switch (a.size() > 1 ? toLong(a[1]) : 0) {
    case 0: return Value::fromText(dateText(date));
    case 1: return Value::fromText(longDateText(date));
    case 2: return Value::fromText(ShortDateText(dateTimeFromDate(date).date()));
    case 3: return Value::fromText(LongTimeText(dateTimeFromDate(date).time()));
    case 4: return Value::fromText(shortTimeText(date));
    default: raiseRuntimeError(code::InvalidCall);
    }
}

Value chr(const Values &a)
{
    const qint32 code = toLong(a[0]);
    if (code < 0 || code > 255)
        raiseRuntimeError(code::InvalidCall);
    return Value::fromText(QString(ansiChar(code)));
}

Value asc(const Values &a)
{
    const QString s = toText(a[0]);
    if (s.isEmpty())
        raiseRuntimeError(code::InvalidCall);
    return Value::fromInt(ansiCode(s[0]));
}

const QHash<QString, Builtin> &builtins()
{
    static const QHash<QString, Builtin> table = {
        {QStringLiteral("trim"), {1, 1, textFunction<vb::Trim>}},
        {QStringLiteral("ltrim"), {1, 1, textFunction<vb::LTrim>}},
        {QStringLiteral("rtrim"), {1, 1, textFunction<vb::RTrim>}},
        {QStringLiteral("ucase"), {1, 1, textFunction<upper>}},
        {QStringLiteral("lcase"), {1, 1, textFunction<lower>}},
        {QStringLiteral("left"), {2, 2, left}},
        {QStringLiteral("right"), {2, 2, right}},
        {QStringLiteral("mid"), {2, 3, mid}},
        {QStringLiteral("len"), {1, 1, len}},
        {QStringLiteral("instr"), {2, 4, inStr}},
        {QStringLiteral("replace"), {3, 6, replace}},
        {QStringLiteral("space"), {1, 1, space}},
        {QStringLiteral("string"), {2, 2, string}},
        {QStringLiteral("cstr"), {1, 1, cStr}},
        {QStringLiteral("cint"), {1, 1, cInt}},
        {QStringLiteral("clng"), {1, 1, cLng}},
        {QStringLiteral("cdbl"), {1, 1, cDbl}},
        {QStringLiteral("cdate"), {1, 1, cDate}},
        {QStringLiteral("isnull"), {1, 1, isNullFn}},
        {QStringLiteral("isempty"), {1, 1, isEmptyFn}},
        {QStringLiteral("isnumeric"), {1, 1, isNumeric}},
        {QStringLiteral("year"), {1, 1, datePart<0>}},
        {QStringLiteral("month"), {1, 1, datePart<1>}},
        {QStringLiteral("day"), {1, 1, datePart<2>}},
        {QStringLiteral("hour"), {1, 1, datePart<3>}},
        {QStringLiteral("minute"), {1, 1, datePart<4>}},
        {QStringLiteral("second"), {1, 1, datePart<5>}},
        {QStringLiteral("formatdatetime"), {1, 2, formatDateTime}},
        {QStringLiteral("chr"), {1, 1, chr}},
        {QStringLiteral("asc"), {1, 1, asc}},
    };
    return table;
}
} // namespace

const Builtin *findBuiltin(const QString &key)
{
    const auto it = builtins().constFind(key);
    return it == builtins().constEnd() ? nullptr : &it.value();
}

const Value *findConstant(const QString &key)
{
    static const QHash<QString, Value> constants = {
        {QStringLiteral("vbcr"), Value::fromText(QStringLiteral("\r"))},
        {QStringLiteral("vblf"), Value::fromText(QStringLiteral("\n"))},
        {QStringLiteral("vbcrlf"), Value::fromText(QStringLiteral("\r\n"))},
        {QStringLiteral("vbnewline"), Value::fromText(QStringLiteral("\r\n"))},
        {QStringLiteral("vbtab"), Value::fromText(QStringLiteral("\t"))},
        {QStringLiteral("vbnullstring"), Value::fromText(QString())},
        {QStringLiteral("vbgeneraldate"), Value::fromInt(0)},
        {QStringLiteral("vblongdate"), Value::fromInt(1)},
        {QStringLiteral("vbshortdate"), Value::fromInt(2)},
        {QStringLiteral("vblongtime"), Value::fromInt(3)},
        {QStringLiteral("vbshorttime"), Value::fromInt(4)},
        {QStringLiteral("vbbinarycompare"), Value::fromInt(0)},
        {QStringLiteral("vbtextcompare"), Value::fromInt(1)},
    };
    const auto it = constants.constFind(key);
    return it == constants.constEnd() ? nullptr : &it.value();
}

Value callBuiltin(const Builtin &builtin, const Values &args)
{
    if (args.size() < builtin.minArgs || args.size() > builtin.maxArgs)
        raiseRuntimeError(code::WrongArguments);
    Values plainArgs;
    plainArgs.reserve(args.size());
    for (const Value &v : args)
        plainArgs.append(plain(v));
    return builtin.function(plainArgs);
}

} // namespace platform::vbscript

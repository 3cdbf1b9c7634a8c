/*
 * Computes the language's operators on values, with its rules for mixed kinds, Null and overflow.
 * applyBinary() reduces both operands with plain(), then sends them to joining, comparison, logic
 * or arithmetic; the order of these tests matters because each group treats Null differently.
 * Arithmetic first brings its operands to numbers through numeric(), and comparison also needs to
 * know which operands were literals in the source. Failures leave as run-time errors, so no
 * infinity or NaN is returned from a calculation.
 */
#include "Operators.h"

#include "DateValue.h"
#include "ScriptError.h"

#include <cmath>
#include <limits>

namespace platform::vbscript {

namespace {
using Kind = Value::Kind;

Value finite(double d)
{
    // Catches infinity and NaN alike, so a caller that wants another error for NaN must test for
    // it first.
    if (!std::isfinite(d))
        raiseRuntimeError(code::Overflow);
    return Value::fromDouble(d);
}

Value dateOrFinite(bool isDate, double d)
{
    Value v = finite(d);
    if (isDate) {
        // A date result must stay within the language's range: adding a day to 31 December 9999
        // overflows.
        if (!isDateInRange(d))
            raiseRuntimeError(code::Overflow);
        v.kind = Kind::Date;
    }
    return v;
}

Value arithmetic(BinaryOp op, const Value &lv, const Value &rv)
{
    // numeric() leaves only Integer, Double and Date, so each operand's value is in either integer
    // or number. Null must have been dealt with before this point.
    const Value l = numeric(lv), r = numeric(rv);
    const bool integers = l.kind == Kind::Integer && r.kind == Kind::Integer;
    const double a = l.kind == Kind::Integer ? l.integer : l.number;
    const double b = r.kind == Kind::Integer ? r.integer : r.number;
    const bool leftDate = l.kind == Kind::Date, rightDate = r.kind == Kind::Date;
    switch (op) {
    // Two 32-bit operands cannot overflow a 64-bit sum, difference or product, so 2147483647 + 1
    // reaches fromWhole() as 2147483648 without wrapping.
    case BinaryOp::Add:
        if (integers)
            return Value::fromWhole(qint64(l.integer) + r.integer);
        // One date is enough to make the sum a date.
        return dateOrFinite(leftDate || rightDate, a + b);
    case BinaryOp::Subtract:
        if (integers)
            return Value::fromWhole(qint64(l.integer) - r.integer);
        return dateOrFinite(leftDate != rightDate, a - b);  // date minus date is a number of days
    case BinaryOp::Multiply:
        if (integers)
            return Value::fromWhole(qint64(l.integer) * r.integer);
        return finite(a * b);
    case BinaryOp::Divide:
        // 0 / 0 reports an overflow, 5 / 0 a division by zero.
        if (b == 0)
            raiseRuntimeError(a == 0 ? code::Overflow : code::DivisionByZero);
        return finite(a / b);
    case BinaryOp::IntDivide:
    case BinaryOp::Mod: {
        const qint64 x = toLong(l), y = toLong(r);
        if (y == 0)
            raiseRuntimeError(code::DivisionByZero);
        const qint64 result = op == BinaryOp::Mod ? x % y : x / y;
        if (result > std::numeric_limits<qint32>::max())
            raiseRuntimeError(code::Overflow);
        return Value::fromInt(static_cast<qint32>(result));
    }
    case BinaryOp::Power: {
        const double p = std::pow(a, b);
        // A negative base with a fractional exponent, such as (-8) ^ 0.5, has no real result and
        // is an invalid call; finite() would have called it an overflow.
        if (std::isnan(p))
            raiseRuntimeError(code::InvalidCall);
        return finite(p);
    }
    default: break;
    }
    raiseRuntimeError(code::TypeMismatch);
}

// The groups that decide how two values compare. Booleans and dates count as Number; Null is
// settled in comparison() before values are sorted into these.
enum class Class { Empty, Number, Text };

Class classOf(const Value &v)
{
    if (v.kind == Kind::Empty)
        return Class::Empty;
    return v.kind == Kind::String ? Class::Text : Class::Number;
}

int order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int order(const QString &a, const QString &b)
{
    // The shorter length is the most that the comparison below can have to read.
    Budget::touch(std::min(a.size(), b.size()));
    // Case matters: "A" and "a" differ, and "A" comes first.
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// -1, 0 or 1, by the language's rules for mixed kinds.
int compareOrder(const Value &l, const Value &r, bool leftLiteral, bool rightLiteral)
{
    const Class lc = classOf(l), rc = classOf(r);
    if (lc == Class::Text && rc == Class::Text)
        return order(l.text, r.text);
    if (lc == Class::Text && rc == Class::Empty)
        return order(l.text, QString());
    if (lc == Class::Empty && rc == Class::Text)
        return order(QString(), r.text);
    // Empty takes part as a number here, and as an empty text in the two cases above.
    if (lc != Class::Text && rc != Class::Text)
        return order(toDouble(l), toDouble(r));
    // A number and a text: a literal decides how they compare; two variables compare the
    // number as the smaller.
    const bool numberLeft = lc == Class::Number;
    // If the number is a literal, "10.0" equals 10 because both compare as numbers. If only the
    // text is, 9 is greater than "10" because both compare as text. With two variables, 10 and
    // "10" are never equal.
    const bool numberLiteral = numberLeft ? leftLiteral : rightLiteral;
    const bool textLiteral = numberLeft ? rightLiteral : leftLiteral;
    if (numberLiteral)
        return order(toDouble(l), toDouble(r));
    if (textLiteral)
        return order(toText(l), toText(r));
    return numberLeft ? -1 : 1;
}

Value comparison(BinaryOp op, const Value &l, const Value &r, bool leftLiteral, bool rightLiteral)
{
    // Null on either side makes the answer Null rather than False.
    if (l.isNull() || r.isNull())
        return Value::null();
    const int c = compareOrder(l, r, leftLiteral, rightLiteral);
    switch (op) {
    case BinaryOp::Equal: return Value::fromBool(c == 0);
    case BinaryOp::NotEqual: return Value::fromBool(c != 0);
    case BinaryOp::Less: return Value::fromBool(c < 0);
    case BinaryOp::Greater: return Value::fromBool(c > 0);
    case BinaryOp::LessEqual: return Value::fromBool(c <= 0);
    default: return Value::fromBool(c >= 0);
    }
}

// An operand of Not, And, Or, ...: a Boolean stays one, anything else counts by its bits.
struct Logical {
    // When this is set, bits stays 0 and says nothing about the value.
    bool null = false;
    bool boolean = false;
    qint32 bits = 0;
    Value as(qint32 b) const { return boolean ? Value::fromBool(b != 0) : Value::fromInt(b); }
};

Logical logical(const Value &v)
{
    Logical x;
    switch (v.kind) {
    case Kind::Null: x.null = true; break;
    // True is -1, all bits set, so the same bit operations serve Booleans and numbers, and
    // inverting True gives exactly 0.
    case Kind::Boolean: x.boolean = true; x.bits = v.boolean ? -1 : 0; break;
    case Kind::String:
        // Text that reads as a Boolean behaves like one; other text has to convert to a whole
        // number.
        if (const std::optional<bool> b = booleanText(v.text)) {
            x.boolean = true;
            x.bits = *b ? -1 : 0;
        } else
            x.bits = toLong(v);
        break;
    default: x.bits = toLong(v); break;
    }
    return x;
}

Value logic(BinaryOp op, const Value &lv, const Value &rv)
{
    const Logical l = logical(lv), r = logical(rv);
    // The result is a Boolean only if both sides are: True And 3 is -1 & 3, the number 3.
    const bool both = l.boolean && r.boolean;
    auto result = [&](qint32 bits) { return both ? Value::fromBool(bits != 0) : Value::fromInt(bits); };
    if (!l.null && !r.null) {
        switch (op) {
        case BinaryOp::And: return result(l.bits & r.bits);
        case BinaryOp::Or: return result(l.bits | r.bits);
        case BinaryOp::Xor: return result(l.bits ^ r.bits);
        case BinaryOp::Eqv: return result(~(l.bits ^ r.bits));
        default: return result(~l.bits | r.bits);  // Imp
        }
    }
    // With Null on a side the result is known only where the other side decides it alone.
    const Logical &known = l.null ? r : l;
    if (l.null && r.null)
        return Value::null();
    switch (op) {
    // Null And 0 is 0, since no value could change it, but Null And 5 stays Null. Or works the
    // same way with -1. The answer takes the kind of the known side.
    case BinaryOp::And: return known.bits == 0 ? known.as(0) : Value::null();
    case BinaryOp::Or: return known.bits == -1 ? known.as(-1) : Value::null();
    case BinaryOp::Imp:
        // Null Imp True and False Imp Null are both true.
        if ((l.null && r.bits == -1) || (r.null && l.bits == 0))
            return known.as(-1);
        return Value::null();
    default: return Value::null();
    }
}
} // namespace

Value numeric(const Value &v)
{
    switch (v.kind) {
    case Kind::Empty: return Value::fromInt(0);
    case Kind::Boolean: return Value::fromInt(v.boolean ? -1 : 0);
    case Kind::Integer:
    case Kind::Double:
    case Kind::Date: return v;
    // Text always becomes a Double, even when it is whole, so "3" + 4 gives 7 as a Double.
    default: return Value::fromDouble(toDouble(v));
    }
}

// Relies on the order of BinaryOp: the comparisons must stay together from Equal to GreaterEqual.
// applyBinary() likewise needs the logical operators last, starting at And.
bool isComparison(BinaryOp op) { return op >= BinaryOp::Equal && op <= BinaryOp::GreaterEqual; }

Value applyBinary(BinaryOp op, const Value &lv, const Value &rv, bool leftLiteral, bool rightLiteral)
{
    const Value l = plain(lv), r = plain(rv);
    if (op == BinaryOp::Concat) {
        // Joining gives Null only when both sides are Null, so it has to come before the general
        // Null test.
        if (l.isNull() && r.isNull())
            return Value::null();
        const QString a = displayText(l), b = displayText(r);
        // Checked before joining, so an overlong text is never built.
        checkTextLength(a.size() + b.size());
        return Value::fromText(a + b);
    }
    if (isComparison(op))
        return comparison(op, l, r, leftLiteral, rightLiteral);
    // Also ahead of the Null test, because logic can have a definite answer with Null on one side.
    if (op >= BinaryOp::And)
        return logic(op, l, r);
    if (l.isNull() || r.isNull())
        return Value::null();
    if (op == BinaryOp::Add) {
        // "+" joins two texts, and a text with Empty.
        if (l.kind == Kind::String && (r.kind == Kind::String || r.isEmpty())) {
            checkTextLength(l.text.size() + r.text.size());
            return Value::fromText(l.text + r.text);
        }
        if (l.isEmpty() && r.kind == Kind::String)
            return r;
    }
    return arithmetic(op, l, r);
}

Value applyUnary(UnaryOp op, const Value &value)
{
    const Value v = plain(value);
    if (v.isNull())
        return v;
    switch (op) {
    case UnaryOp::Plus: return v;
    case UnaryOp::Not: {
        const Logical x = logical(v);
        // Not 5 flips the bits to -6; Not True is False and stays a Boolean.
        return x.as(~x.bits);
    }
    case UnaryOp::Negate: {
        Value n = numeric(v);
        // Negated in 64 bits, because -2147483648 has no positive counterpart in 32.
        if (n.kind == Kind::Integer)
            return Value::fromWhole(-qint64(n.integer));
        n.number = -n.number;
        return n;
    }
    }
    return v;
}

} // namespace platform::vbscript

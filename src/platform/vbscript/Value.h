#pragma once

#include "Budget.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform::vbscript {

class Object;
using ObjectRef = std::shared_ptr<Object>;

// One Variant of the script language. Integer and Long share one 32-bit kind, since nothing a
// formula can do tells them apart; a Date is the day number counted from 30 December 1899 with
// the time of day as its fraction, so that date arithmetic and comparison are plain arithmetic.
// An array (what Split gives) is read only: its elements are shared by every copy of it.
struct Value {
    enum class Kind { Empty, Null, Boolean, Integer, Double, Date, String, Object, Array };

    Kind kind = Kind::Empty;
    bool boolean = false;
    qint32 integer = 0;
    double number = 0;  // Double and Date
    QString text;
    ObjectRef object;
    std::shared_ptr<const QList<Value>> items;  // Array
    HoldRef hold;  // the run's memory that the text or the array takes

    static Value null() { Value v; v.kind = Kind::Null; return v; }
    static Value fromBool(bool b) { Value v; v.kind = Kind::Boolean; v.boolean = b; return v; }
    static Value fromInt(qint32 i) { Value v; v.kind = Kind::Integer; v.integer = i; return v; }
    static Value fromDouble(double d) { Value v; v.kind = Kind::Double; v.number = d; return v; }
    static Value fromDate(double d) { Value v; v.kind = Kind::Date; v.number = d; return v; }
    static Value fromText(QString s);
    static Value fromObject(ObjectRef o) { Value v; v.kind = Kind::Object; v.object = std::move(o); return v; }
    static Value fromArray(QList<Value> items);
    // A whole number as Integer when it fits, else as Double.
    static Value fromWhole(qint64 n);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNull() const { return kind == Kind::Null; }
    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
};

using Values = QList<Value>;

// The longest text a script may build (a runaway "s = s & s" stops here with "Out of string
// space" instead of eating the engine's memory). Checked before a text is built, with the room
// the run has left for it.
constexpr qsizetype maxTextLength = 16 * 1024 * 1024;
void checkTextLength(qsizetype length);

// What the script sees of an object of the host: its default member (obj(args)), its named
// members (obj.Name(args)) and the value it stands for where a plain value is needed.
class Object {
public:
    virtual ~Object() = default;
    virtual Value call(const Values &args) = 0;
    virtual Value member(const QString &name, const Values &args) = 0;
    virtual Value value() = 0;
};

// An object taken by its default value; anything else as it is.
Value plain(const Value &v);

// Conversions with the language's rules. Each raises the language's run-time error where the
// language does: Null where a value is required (94), a text that is no number or an array (13),
// a number out of range (6).
double toDouble(const Value &v);
qint32 toLong(const Value &v);        // rounded half to even, like CLng
qint32 toIntegerRange(const Value &v, qint32 low, qint32 high);
QString toText(const Value &v);       // CStr: Null raises 94
QString displayText(const Value &v);  // as "&" joins it: Null and Empty give ""
double toDate(const Value &v);        // CDate
bool isTrue(const Value &v);          // the test of If and the loops: Null is false

// "True" or "False" (any case, blanks around), the texts that logic takes as Booleans.
std::optional<bool> booleanText(const QString &text);
// A number as CStr writes it: no trailing zeros, up to 15 significant digits.
QString numberText(double d);
// The number a text stands for ("12", " 1,234.5 ", "&H1F", "1E3"), or nothing.
std::optional<double> parseNumber(const QString &text);
double roundHalfEven(double d);
// A hexadecimal or octal number: up to 16 bits an Integer, up to 32 a Long (&HFFFF is -1).
std::optional<qint32> radixNumber(QStringView digits, int base);

// Between the host's values and the script's. A Recordset becomes the record-set view of its
// current row; a database NULL (a null QVariant of any type) becomes Null, an invalid QVariant
// Empty; an array is a QVariantList.
Value fromVariant(const QVariant &v);
QVariant toVariant(const Value &v);

} // namespace platform::vbscript

/*
 * Gives scripts a read-only view of a record set through three objects: the set itself, its Fields
 * collection and a single field. Lookups by name or ordinal, from the set or the collection, end
 * in field(), which checks the key and returns a FieldObject. The objects share one constant
 * Recordset by shared pointer, so a field stays usable after the object it came from is gone.
 */
#include "RecordsetObject.h"

#include "ScriptError.h"

namespace platform::vbscript {

namespace {
using RecordsetRef = std::shared_ptr<const Recordset>;

bool isMember(const QString &name, const char *member) { return name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0; }

class FieldObject : public Object {
public:
    FieldObject(RecordsetRef rs, int index) : m_rs(std::move(rs)), m_index(index) {}
    Value call(const Values &args) override
    {
        if (!args.isEmpty())
            raiseRuntimeError(code::WrongArguments);
        return value();
    }
    Value member(const QString &name, const Values &args) override
    {
        if (!args.isEmpty())
            raiseRuntimeError(code::WrongArguments);
        if (isMember(name, "Value"))
            return value();
        if (isMember(name, "Name"))
            return Value::fromText(m_rs->FieldName(m_index));
        raiseRuntimeError(code::NoSuchMember);
    }
    // Read from the record set on each request; the object stores just the position.
    Value value() override { return fromVariant(m_rs->Value(m_index)); }

private:
    RecordsetRef m_rs;
    int m_index;
};

// A field by name or by ordinal; the record set raises its own error for one it does not have.
Value field(const RecordsetRef &rs, const Values &args)
{
    if (args.size() != 1)
        raiseRuntimeError(code::WrongArguments);
    const Value key = plain(args[0]);
    int index = -1;
    if (key.kind == Value::Kind::String) {
        // Names are compared without regard to case, and the search stops at the first match, so
        // of two fields with the same name the one with the lower ordinal is found.
        for (int i = 0; i < rs->FieldCount() && index < 0; ++i)
            if (rs->FieldName(i).compare(key.text, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            (void)rs->Value(key.text);
    } else if (key.kind == Value::Kind::Integer || key.kind == Value::Kind::Double || key.kind == Value::Kind::Boolean) {
        index = toLong(key);
    }
    (void)rs->FieldName(index);  // raises "item not found" for an ordinal out of range or a key of no use
    // Hands back the field and not its value, so that a script can still ask for Name or Value.
    return Value::fromObject(std::make_shared<FieldObject>(rs, index));
}

class FieldsObject : public Object {
public:
    explicit FieldsObject(RecordsetRef rs) : m_rs(std::move(rs)) {}
    Value call(const Values &args) override { return field(m_rs, args); }
    Value member(const QString &name, const Values &args) override
    {
        if (isMember(name, "Item"))
            return field(m_rs, args);
        if (isMember(name, "Count")) {
            if (!args.isEmpty())
                raiseRuntimeError(code::WrongArguments);
            return Value::fromInt(m_rs->FieldCount());
        }
        raiseRuntimeError(code::NoSuchMember);
    }
    // A collection has no value of its own; its default member wants an argument.
    Value value() override { raiseRuntimeError(code::WrongArguments); }

private:
    RecordsetRef m_rs;
};
} // namespace

RecordsetObject::RecordsetObject(Recordset rs) : m_rs(std::make_shared<const Recordset>(std::move(rs))) {}

// Indexing the set directly is the short form of Fields with one argument; both raise the same
// errors.
Value RecordsetObject::call(const Values &args) { return field(m_rs, args); }

Value RecordsetObject::member(const QString &name, const Values &args)
{
    if (isMember(name, "Fields")) {
        if (args.isEmpty())
            return Value::fromObject(std::make_shared<FieldsObject>(m_rs));
        return field(m_rs, args);
    }
    raiseRuntimeError(code::NoSuchMember);
}

// Like the Fields collection, the set cannot stand for a value without a key.
Value RecordsetObject::value() { raiseRuntimeError(code::WrongArguments); }

} // namespace platform::vbscript

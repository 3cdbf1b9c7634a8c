/*
 * Links the host to the script engine: each control owns one interpreter, which takes parsed code
 * from AddCode and whose results and arguments pass through the variant conversions on every Run.
 */
#include "ScriptControl.h"

#include "Interpreter.h"
#include "Parser.h"
#include "ScriptError.h"

namespace platform {

using namespace vbscript;

struct ScriptControl::Impl {
    QString language;
    Interpreter interpreter;
};

ScriptControl::ScriptControl() : d(std::make_unique<Impl>()) {}
ScriptControl::~ScriptControl() = default;

void ScriptControl::setLanguage(const QString &language) { d->language = language; }
QString ScriptControl::language() const { return d->language; }

void ScriptControl::AddCode(const QString &code)
{
    // An unset language is an empty string and fails here as well, so setLanguage has to come
    // before AddCode.
    if (d->language.compare(QLatin1String("VBScript"), Qt::CaseInsensitive) != 0)
        throw Error(code::InvalidPropertyValue, errorDescription(code::InvalidPropertyValue), runtimeErrorSource());
    d->interpreter.add(parse(code));
}

QVariant ScriptControl::Run(const QString &procedure, const QVariantList &args)
{
    Values values;
    for (const QVariant &a : args)
        values.append(fromVariant(a));
    return toVariant(d->interpreter.run(procedure, values));
}

QVariant ScriptNull() { return QVariant::fromValue(nullptr); }

// Compares the exact type: a null QString is not a match, though fromVariant turns it into Null
// too.
bool IsScriptNull(const QVariant &value) { return value.metaType() == QMetaType::fromType<std::nullptr_t>(); }

QString ScriptValueText(const QVariant &value)
{
    const Value v = fromVariant(value);
    return v.isObject() ? QString() : displayText(v);
}

} // namespace platform

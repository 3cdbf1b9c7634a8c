#include "ScriptControl.h"

#include "platform/Error.h"

// Placeholder until the interpreter lands: every formula fails to compile.
namespace platform {

struct ScriptControl::Impl {
    QString language;
};

ScriptControl::ScriptControl() : d(std::make_unique<Impl>()) {}
ScriptControl::~ScriptControl() = default;
void ScriptControl::setLanguage(const QString &language) { d->language = language; }
QString ScriptControl::language() const { return d->language; }
void ScriptControl::AddCode(const QString &) { throw Error(1002, QStringLiteral("Syntax error")); }
QVariant ScriptControl::Run(const QString &, const QVariantList &) { throw Error(35, QStringLiteral("Sub or Function not defined")); }
QVariant ScriptNull() { return QVariant::fromValue(nullptr); }
bool IsScriptNull(const QVariant &value) { return value.metaType() == QMetaType::fromType<std::nullptr_t>(); }
QString ScriptValueText(const QVariant &value) { return IsScriptNull(value) ? QString() : value.toString(); }

} // namespace platform

#pragma once

#include "platform/Recordset.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace platform {

// The script engine that runs the operators' field formulas: the VBScript that formulas are
// written in, over Variant values. A script reaches nothing but its own code and the arguments it
// is given: no objects are created, no files or processes touched, no code evaluated from text
// (CreateObject, Eval, Execute and the other functions of the language that it does not offer
// raise error 13 where they are read or called), and a script that works too long (a fixed count of
// steps and characters), holds too much memory, nests too deep or builds too long a text stops
// with a run-time error. Each control keeps its own code and globals; nothing is shared between two.
class ScriptControl {
public:
    ScriptControl();
    ~ScriptControl();
    ScriptControl(const ScriptControl &) = delete;
    ScriptControl &operator=(const ScriptControl &) = delete;

    // Only "VBScript" is known; adding code under another language raises an error.
    void setLanguage(const QString &language);
    QString language() const;

    // Compiles the code and adds its procedures. Throws Error with the language's compile-error
    // number and description (1002 "Syntax error", ...).
    void AddCode(const QString &code);

    // Runs a Function or Sub by name and returns the function's value. A Recordset argument is
    // seen by the script as a record set on its current row (Lab("Col"), Lab(0),
    // Lab.Fields("Col").Value, ...). Throws Error with the language's run-time numbers
    // (13 "Type mismatch", 438, 3265 for an unknown column, ...).
    QVariant Run(const QString &procedure, const QVariantList &args = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Script values as QVariant: QVariant() is Empty; ScriptNull() is Null; texts, numbers (int,
// double), booleans and QDateTime are themselves; an array (of Split) is a QVariantList.
QVariant ScriptNull();
bool IsScriptNull(const QVariant &value);
// The text of a script value by the language's own conversion; Empty and Null give "".
QString ScriptValueText(const QVariant &value);

} // namespace platform

Q_DECLARE_METATYPE(platform::Recordset)

#pragma once

#include "Value.h"

namespace platform::vbscript {

// The built-in functions and constants that formulas use. Names are looked up in lower case.
struct Builtin {
    int minArgs;
    int maxArgs;
    Value (*function)(const Values &args);
};

const Builtin *findBuiltin(const QString &key);
// A name of the language's function library that this engine does not offer: read or called, it
// raises the error of an unknown function (assigned, like any name of the library, 501).
bool isNotOffered(const QString &key);
const Value *findConstant(const QString &key);
// Checks the number of arguments (450) and calls with plain values.
Value callBuiltin(const Builtin &builtin, const Values &args);

} // namespace platform::vbscript

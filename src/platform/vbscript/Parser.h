#pragma once

#include "Syntax.h"

#include <memory>

namespace platform::vbscript {

// Compiles code into its tree. Throws Error with the language's compile-error number and
// description ("Syntax error", "Expected end of statement", ...).
std::unique_ptr<Program> parse(const QString &code);

} // namespace platform::vbscript

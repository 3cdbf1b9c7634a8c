#pragma once

#include "platform/Error.h"

#include <QString>

// The script engine's errors: the language's own numbers and descriptions, raised as
// platform::Error with a source that tells compile-time from run-time failures.
namespace platform::vbscript {

namespace code {
// Run time.
constexpr long InvalidCall = 5;           // "Invalid procedure call or argument"
constexpr long Overflow = 6;
constexpr long OutOfMemory = 7;           // a run holding more memory than the engine grants it
constexpr long SubscriptOutOfRange = 9;
constexpr long DivisionByZero = 11;
constexpr long OutOfStringSpace = 14;     // a text longer than the engine keeps
constexpr long TypeMismatch = 13;
constexpr long OutOfStack = 28;           // a call chain or an expression nested too deep
constexpr long NotDefined = 35;           // "Sub or Function not defined"
constexpr long InvalidUseOfNull = 94;
constexpr long InvalidPropertyValue = 380; // a language other than VBScript
constexpr long ObjectRequired = 424;
constexpr long NoSuchMember = 438;
constexpr long WrongArguments = 450;
constexpr long IllegalAssignment = 501;
constexpr long TimedOut = -2147467260;    // the step limit stopped a runaway script
// Compile time.
constexpr long SyntaxError = 1002;
constexpr long ExpectedOpenParen = 1005;
constexpr long ExpectedCloseParen = 1006;
constexpr long ExpectedIdentifier = 1010;
constexpr long ExpectedEquals = 1011;
constexpr long ExpectedIf = 1012;
constexpr long ExpectedTo = 1013;
constexpr long ExpectedEnd = 1014;
constexpr long ExpectedFunction = 1015;
constexpr long ExpectedSub = 1016;
constexpr long ExpectedThen = 1017;
constexpr long ExpectedWend = 1018;
constexpr long ExpectedLoop = 1019;
constexpr long ExpectedNext = 1020;
constexpr long ExpectedCase = 1021;
constexpr long ExpectedSelect = 1022;
constexpr long ExpectedExpression = 1023;
constexpr long ExpectedStatement = 1024;
constexpr long ExpectedEndOfStatement = 1025;
constexpr long ExpectedWhileOrUntil = 1028;
constexpr long InvalidNumber = 1031;
constexpr long InvalidCharacter = 1032;
constexpr long UnterminatedString = 1033;
constexpr long InvalidExit = 1039;
constexpr long NameRedefined = 1041;
constexpr long ParenthesesOnSubCall = 1044;
} // namespace code

QString errorDescription(long number);

QString compileErrorSource();
QString runtimeErrorSource();

[[noreturn]] void raiseCompileError(long number);
[[noreturn]] void raiseRuntimeError(long number);

} // namespace platform::vbscript

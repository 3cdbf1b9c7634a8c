/*
 * Turns an error number into the exception that carries it. Both raise functions look the number
 * up in the same table and differ only in the source string they attach. A catcher therefore has
 * number, text and phase together, and nothing needs to be set up beforehand.
 */
#include "ScriptError.h"

namespace platform::vbscript {

// Holds the wording for the constants of namespace code. A constant added there needs a case here
// too, or its error is thrown with the right number but the default text.
QString errorDescription(long number)
{
    switch (number) {
    case code::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case code::Overflow: return QStringLiteral("Overflow");
    case code::OutOfMemory: return QStringLiteral("Out of memory");
    case code::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case code::DivisionByZero: return QStringLiteral("Division by zero");
    // checkTextLength raises this for a text above maxTextLength, before the text is built.
    case code::OutOfStringSpace: return QStringLiteral("Out of string space");
    case code::TypeMismatch: return QStringLiteral("Type mismatch");
    case code::OutOfStack: return QStringLiteral("Out of stack space");
    case code::NotDefined: return QStringLiteral("Sub or Function not defined");
    case code::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case code::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case code::ObjectRequired: return QStringLiteral("Object required");
    case code::NoSuchMember: return QStringLiteral("Object doesn't support this property or method");
    case code::WrongArguments: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case code::IllegalAssignment: return QStringLiteral("Illegal assignment");
    // The one negative number among the codes, so a test such as number > 0 does not recognise
    // every script error.
    case code::TimedOut: return QStringLiteral("Script execution timed out");
    case code::SyntaxError: return QStringLiteral("Syntax error");
    case code::ExpectedOpenParen: return QStringLiteral("Expected '('");
    case code::ExpectedCloseParen: return QStringLiteral("Expected ')'");
    case code::ExpectedIdentifier: return QStringLiteral("Expected identifier");
    case code::ExpectedEquals: return QStringLiteral("Expected '='");
    case code::ExpectedIf: return QStringLiteral("Expected 'If'");
    case code::ExpectedTo: return QStringLiteral("Expected 'To'");
    case code::ExpectedEnd: return QStringLiteral("Expected 'End'");
    case code::ExpectedFunction: return QStringLiteral("Expected 'Function'");
    case code::ExpectedSub: return QStringLiteral("Expected 'Sub'");
    case code::ExpectedThen: return QStringLiteral("Expected 'Then'");
    case code::ExpectedWend: return QStringLiteral("Expected 'Wend'");
    case code::ExpectedLoop: return QStringLiteral("Expected 'Loop'");
    case code::ExpectedNext: return QStringLiteral("Expected 'Next'");
    case code::ExpectedCase: return QStringLiteral("Expected 'Case'");
    case code::ExpectedSelect: return QStringLiteral("Expected 'Select'");
    case code::ExpectedExpression: return QStringLiteral("Expected expression");
    case code::ExpectedStatement: return QStringLiteral("Expected statement");
    case code::ExpectedEndOfStatement: return QStringLiteral("Expected end of statement");
    case code::ExpectedWhileOrUntil: return QStringLiteral("Expected 'While', 'Until' or end of statement");
    case code::InvalidNumber: return QStringLiteral("Invalid number");
    case code::InvalidCharacter: return QStringLiteral("Invalid character");
    case code::UnterminatedString: return QStringLiteral("Unterminated string constant");
    case code::InvalidExit: return QStringLiteral("Invalid 'exit' statement");
    case code::NameRedefined: return QStringLiteral("Name redefined");
    case code::ParenthesesOnSubCall: return QStringLiteral("Cannot use parentheses when calling a Sub");
    // Also reached from raiseCompileError, so an unlisted compile-time number is described as a
    // runtime error while its source still says compilation.
    default: return QStringLiteral("Unknown runtime error");
    }
}

// The two source strings are what tells the phases apart for a caller that catches Error; changing
// one affects code that compares it.
QString compileErrorSource() { return QStringLiteral("VBScript compilation error"); }
QString runtimeErrorSource() { return QStringLiteral("VBScript runtime error"); }

void raiseCompileError(long number) { throw Error(number, errorDescription(number), compileErrorSource()); }
// For example, 13 is thrown as "Type mismatch" with the runtime source.
void raiseRuntimeError(long number) { throw Error(number, errorDescription(number), runtimeErrorSource()); }

} // namespace platform::vbscript

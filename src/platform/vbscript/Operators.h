#pragma once

#include "Value.h"

namespace platform::vbscript {

enum class BinaryOp {
    Add, Subtract, Multiply, Divide, IntDivide, Mod, Power, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    And, Or, Xor, Eqv, Imp,
};
enum class UnaryOp { Negate, Plus, Not };

bool isComparison(BinaryOp op);

// A value as a number of arithmetic: Integer, Double or Date (Empty is 0, True -1, a text its
// number); Null raises 94.
Value numeric(const Value &v);

// The operators over plain values, with the language's conversions and its Null rules. A
// comparison between a number and a text depends on which side was written as a literal in
// the code, so the caller says so.
Value applyBinary(BinaryOp op, const Value &l, const Value &r, bool leftLiteral = false, bool rightLiteral = false);
Value applyUnary(UnaryOp op, const Value &v);

} // namespace platform::vbscript

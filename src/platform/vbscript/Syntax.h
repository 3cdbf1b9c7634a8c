#pragma once

#include "Operators.h"
#include "Value.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// The tree that the parser builds and the interpreter walks.
namespace platform::vbscript {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct Expr {
    enum class Type {
        Literal,  // value
        Name,     // key: a variable, constant, procedure or built-in
        Call,     // base(args): base a Name or any expression giving an object
        Member,   // base.name or base.name(args)
        Unary,    // unary base
        Binary,   // base binary rhs
    };
    Type type = Type::Literal;
    Value value;
    QString name;  // as written
    QString key;   // lower case
    ExprPtr base, rhs;
    ExprList args;
    BinaryOp binary = BinaryOp::Add;
    UnaryOp unary = UnaryOp::Plus;
    bool parenthesized = false;
    int depth = 1;  // of the tree below, bounded by the parser

    // Written as a literal (a sign before it included): comparisons of a text with a number
    // depend on it.
    bool isLiteral() const
    {
        return type == Type::Literal || (type == Type::Unary && unary != UnaryOp::Not && base->isLiteral());
    }
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct CaseItem {
    enum class Kind { Equal, Range, Is };
    Kind kind = Kind::Equal;
    BinaryOp op = BinaryOp::Equal;  // for Is
    ExprPtr value, upper;
};

struct Branch {
    ExprPtr condition;         // null for Else
    std::vector<CaseItem> items;  // Select Case: empty for Case Else
    Block body;
};

struct Stmt {
    enum class Type { Assign, Call, If, Select, For, Do, Exit };
    enum class Exit { Function, Sub, For, Do };
    enum class Test { None, WhileBefore, UntilBefore, WhileAfter, UntilAfter };
    Type type = Type::Call;
    ExprPtr target;               // Assign: the target; Call: the call; For: the counter (a Name)
    ExprPtr value;                // Assign: the value; Select: the tested value; For: the start; Do: the test
    ExprPtr to, step;             // For
    std::vector<Branch> branches; // If and Select, Else last
    Block body;                   // For, Do
    Exit exit = Exit::Function;
    Test test = Test::None;
    bool wend = false;            // While ... Wend: Exit Do leaves the enclosing Do
};

struct Parameter {
    QString key;
    bool byValue = false;
};

struct Procedure {
    QString name;
    QString key;
    bool isFunction = true;
    std::vector<Parameter> parameters;
    QSet<QString> locals;  // declared with Dim
    Block body;
};

struct Program {
    std::vector<std::unique_ptr<Procedure>> procedures;
    QSet<QString> globals;  // declared with Dim outside procedures
    Block code;             // statements outside procedures, run when the code is added
};

} // namespace platform::vbscript

#pragma once

#include "Budget.h"
#include "Syntax.h"

#include <QHash>

#include <memory>
#include <vector>

namespace platform::vbscript {

// Walks the trees of the code added to one script engine. Global variables and procedures live
// as long as the engine; every Run spends its own budget of work and memory, and a script that
// overspends it, or nests calls and expressions deeper than depthLimit, stops with a run-time
// error instead of hanging or overrunning the engine.
class Interpreter {
public:
    static constexpr int depthLimit = 2000;

    // Declares the program's procedures and globals, then runs its statements outside
    // procedures.
    void add(std::unique_ptr<Program> program);
    // Runs a procedure by name (35 when there is none) with the given arguments.
    Value run(const QString &name, const Values &args);

private:
    using Slot = std::shared_ptr<Value>;
    struct Frame {
        const Procedure *procedure = nullptr;  // none for the code outside procedures
        QHash<QString, Slot> locals;
        HoldRef hold;  // the memory its variables take
        Value result;
    };
    enum class Flow { Normal, ExitProcedure, ExitFor, ExitDo };

    class Depth;

    Flow exec(const Block &block, Frame &frame);
    Flow exec(const Stmt &s, Frame &frame);
    Flow execFor(const Stmt &s, Frame &frame);
    Flow execDo(const Stmt &s, Frame &frame);
    bool matches(const Branch &b, const Value &tested, bool testedLiteral, Frame &frame);
    void callStatement(const Expr &target, Frame &frame);
    void assign(const Expr &target, const Value &value, Frame &frame);

    Value eval(const Expr &e, Frame &frame);
    Value evalName(const Expr &e, Frame &frame);
    Value evalCall(const Expr &e, Frame &frame);
    Value callValue(Value callee, const ExprList &args, Frame &frame);
    Values evalArgs(const ExprList &args, Frame &frame);
    Value call(const Procedure &procedure, const ExprList &args, Frame &caller);
    Value invoke(const Procedure &procedure, std::vector<Slot> args);

    Slot *findSlot(const QString &key, Frame &frame);
    Slot &newSlot(const QString &key, Frame &frame);
    bool isKnownName(const QString &key) const;
    void step();

    Budget m_budget;
    std::vector<std::unique_ptr<Program>> m_programs;
    QHash<QString, const Procedure *> m_procedures;
    QHash<QString, Slot> m_globals;
    int m_depth = 0;
};

} // namespace platform::vbscript

/*
 * Runs scripts by walking their syntax trees: add() registers a program and executes its top-level
 * code, run() calls one procedure, and both end up in exec() for statements and eval() for
 * expressions. Variables are shared slots, looked up in the running procedure's frame first and in
 * m_globals after it. Exit statements travel upward as Flow values until a loop or invoke() takes
 * them, while errors travel as exceptions and get a script source at the two entry points.
 * Statements, expressions and loop passes all spend budget steps, so both entry points open a
 * Spending before any script code runs.
 */
#include "Interpreter.h"

#include "Builtins.h"
#include "ScriptError.h"

namespace platform::vbscript {

// Counts one level of nesting for as long as it lives, so the count also falls when an exception
// unwinds the stack. eval() and invoke() each hold one, so a script function called from an
// expression takes a level in both.
class Interpreter::Depth {
public:
    explicit Depth(int &depth) : m_depth(depth)
    {
        // The destructor does not run for an object whose constructor throws, so the level is
        // given back here before raising.
        if (++m_depth > depthLimit) {
            --m_depth;
            raiseRuntimeError(code::OutOfStack);
        }
    }
    ~Depth() { --m_depth; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    int &m_depth;
};

namespace {
// Errors of the host's objects (the record set's own) reach the script's caller as run-time
// errors of the script, keeping their number and text.
template <typename F>
auto asScriptError(F &&f)
{
    try {
        return f();
    } catch (const Error &e) {
        // An error that already names a source passes through unchanged; only one without a source
        // is rebuilt.
        if (!e.source().isEmpty())
            throw;
        throw Error(e.number(), e.description(), runtimeErrorSource());
    }
}

// array(i): the language's arrays here have one dimension, counted from 0.
Value element(const Value &array, const Values &args)
{
    if (args.size() != 1)
        raiseRuntimeError(code::SubscriptOutOfRange);
    const qint32 i = toLong(plain(args[0]));
    // With three items the indexes 0 to 2 are valid; 3 and -1 both raise.
    if (i < 0 || i >= array.items->size())
        raiseRuntimeError(code::SubscriptOutOfRange);
    return array.items->at(i);
}

} // namespace

void Interpreter::add(std::unique_ptr<Program> program)
{
    // All name checks come before the first insertion, so a rejected program leaves the engine's
    // names as they were. A procedure may not reuse the name of an earlier procedure or global.
    for (const auto &procedure : program->procedures)
        if (m_procedures.contains(procedure->key) || m_globals.contains(procedure->key))
            raiseCompileError(code::NameRedefined);
    for (const QString &key : program->globals)
        if (m_procedures.contains(key))
            raiseCompileError(code::NameRedefined);
    for (const auto &procedure : program->procedures)
        m_procedures.insert(procedure->key, procedure.get());
    // A global that an earlier program already declared keeps its slot and its value.
    for (const QString &key : program->globals)
        if (!m_globals.contains(key))
            m_globals.insert(key, std::make_shared<Value>());
    // The reference is taken before the move and stays valid, because only the owning pointer
    // moves. m_programs must keep every program: m_procedures points straight into their trees.
    const Program &added = *program;
    m_programs.push_back(std::move(program));

    Budget::Spending spending(m_budget);
    // A frame without a procedure makes findSlot() and newSlot() work on the globals. An error in
    // these statements does not undo the declarations made above.
    Frame global;
    asScriptError([&] { return exec(added.code, global); });
}

Value Interpreter::run(const QString &name, const Values &args)
{
    const Procedure *procedure = m_procedures.value(name.toLower());
    if (!procedure)
        raiseRuntimeError(code::NotDefined);
    if (args.size() != static_cast<qsizetype>(procedure->parameters.size()))
        raiseRuntimeError(code::WrongArguments);
    // Every argument gets a slot of its own, so even a by-reference parameter cannot write back
    // into the host's values.
    std::vector<Slot> handed;
    for (const Value &v : args)
        handed.push_back(std::make_shared<Value>(v));
    Budget::Spending spending(m_budget);
    return asScriptError([&] { return plain(invoke(*procedure, std::move(handed))); });
}

void Interpreter::step() { m_budget.step(); }

Interpreter::Flow Interpreter::exec(const Block &block, Frame &frame)
{
    for (const StmtPtr &s : block) {
        const Flow flow = exec(*s, frame);
        // An exit skips the rest of this block and is handed up unchanged, through any enclosing
        // If or Select, to whoever consumes it.
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt &s, Frame &frame)
{
    step();
    switch (s.type) {
    // The right side is evaluated completely before the target is looked up, so a function called
    // there can still change which variables exist.
    case Stmt::Type::Assign: assign(*s.target, plain(eval(*s.value, frame)), frame); return Flow::Normal;
    case Stmt::Type::Call: callStatement(*s.target, frame); return Flow::Normal;
    case Stmt::Type::If:
        // The first branch that holds is the only one run, and later conditions are not evaluated.
        // A branch without a condition is the Else.
        for (const Branch &b : s.branches)
            if (!b.condition || isTrue(eval(*b.condition, frame)))
                return exec(b.body, frame);
        return Flow::Normal;
    case Stmt::Type::Select: {
        // The tested expression is evaluated once for all cases. A branch with no items is Case
        // Else and matches as soon as it is reached.
        const Value tested = plain(eval(*s.value, frame));
        for (const Branch &b : s.branches)
            if (b.items.empty() || matches(b, tested, s.value->isLiteral(), frame))
                return exec(b.body, frame);
        return Flow::Normal;
    }
    case Stmt::Type::For: return execFor(s, frame);
    case Stmt::Type::Do: return execDo(s, frame);
    case Stmt::Type::Exit:
        switch (s.exit) {
        case Stmt::Exit::For: return Flow::ExitFor;
        case Stmt::Exit::Do: return Flow::ExitDo;
        default: return Flow::ExitProcedure;
        }
    }
    return Flow::Normal;
}

bool Interpreter::matches(const Branch &b, const Value &tested, bool testedLiteral, Frame &frame)
{
    // Items are evaluated left to right up to the first match. The literal flags matter when a
    // text meets a number: a variable holding "10" matches Case 10, since the literal makes both
    // compare as numbers, but not a Case naming a variable that holds 10.
    for (const CaseItem &item : b.items) {
        const Value v = plain(eval(*item.value, frame));
        const bool literal = item.value->isLiteral();
        bool match = false;
        switch (item.kind) {
        case CaseItem::Kind::Equal:
            match = isTrue(applyBinary(BinaryOp::Equal, tested, v, testedLiteral, literal));
            break;
        case CaseItem::Kind::Is: match = isTrue(applyBinary(item.op, tested, v, testedLiteral, literal)); break;
        // Both ends belong to the range, and the upper one is evaluated even if the lower test
        // fails.
        case CaseItem::Kind::Range: {
            const Value upper = plain(eval(*item.upper, frame));
            match = isTrue(applyBinary(BinaryOp::GreaterEqual, tested, v, testedLiteral, literal))
                    && isTrue(applyBinary(BinaryOp::LessEqual, tested, upper, testedLiteral, item.upper->isLiteral()));
            break;
        }
        }
        if (match)
            return true;
    }
    return false;
}

Interpreter::Flow Interpreter::execFor(const Stmt &s, Frame &frame)
{
    // Start, end and step are evaluated once, in this order, so changing their variables in the
    // body does not move the bounds.
    const Value start = numeric(plain(eval(*s.value, frame)));
    const Value end = numeric(plain(eval(*s.to, frame)));
    const Value increment = s.step ? numeric(plain(eval(*s.step, frame))) : Value::fromInt(1);
    // A step of zero counts as upward, so such a loop ends only by an exit, an error, the budget
    // or the body changing the variable.
    const bool down = toDouble(increment) < 0;
    assign(*s.target, start, frame);
    for (;;) {
        step();
        // The variable is read afresh on each pass, so the body can shorten or lengthen the loop.
        // For i = 1 To 3 leaves i at 4; For i = 5 To 1 skips the body and leaves it at 5.
        const double at = toDouble(plain(eval(*s.target, frame)));
        if (down ? at < toDouble(end) : at > toDouble(end))
            return Flow::Normal;
        const Flow flow = exec(s.body, frame);
        if (flow == Flow::ExitFor)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        assign(*s.target, applyBinary(BinaryOp::Add, eval(*s.target, frame), increment), frame);
    }
}

Interpreter::Flow Interpreter::execDo(const Stmt &s, Frame &frame)
{
    for (;;) {
        // Charged per pass, so a loop with neither test nor body still runs out of budget.
        step();
        if (s.test == Stmt::Test::WhileBefore && !isTrue(eval(*s.value, frame)))
            return Flow::Normal;
        if (s.test == Stmt::Test::UntilBefore && isTrue(eval(*s.value, frame)))
            return Flow::Normal;
        const Flow flow = exec(s.body, frame);
        // While...Wend does not answer to Exit Do: the flow goes on to the Do loop around it.
        if (flow == Flow::ExitDo && !s.wend)
            return Flow::Normal;
        if (flow != Flow::Normal)
            return flow;
        if (s.test == Stmt::Test::WhileAfter && !isTrue(eval(*s.value, frame)))
            return Flow::Normal;
        if (s.test == Stmt::Test::UntilAfter && isTrue(eval(*s.value, frame)))
            return Flow::Normal;
    }
}

void Interpreter::callStatement(const Expr &target, Frame &frame)
{
    const Expr &callee = target.type == Expr::Type::Call ? *target.base : target;
    if (callee.type == Expr::Type::Name) {
        // Only a procedure, a built-in or an object can be called.
        Slot *slot = findSlot(callee.key, frame);
        // A variable hides a procedure or built-in of the same name, so if it holds no object the
        // statement fails. An undeclared name fails here too, although eval() would read it as
        // Empty.
        const bool callable = slot ? (*slot)->isObject()
                                   : m_procedures.contains(callee.key) || findBuiltin(callee.key);
        if (!callable)
            raiseRuntimeError(code::TypeMismatch);
    }
    // The statement wants only the effects; the value is dropped.
    eval(target, frame);
}

void Interpreter::assign(const Expr &target, const Value &value, Frame &frame)
{
    // Every target other than a plain name ends in an error; the rest of this branch only picks
    // which one.
    if (target.type != Expr::Type::Name) {
        // The record set is read only; nothing else takes an assignment.
        const Expr &base = target.type == Expr::Type::Call ? *target.base : target;
        Slot *slot = base.type == Expr::Type::Name ? findSlot(base.key, frame) : nullptr;
        if (target.type == Expr::Type::Member || (slot && (*slot)->isObject()))
            raiseRuntimeError(code::NoSuchMember);
        raiseRuntimeError(code::IllegalAssignment);
    }
    const Procedure *procedure = frame.procedure;
    // Inside a function its own name stands for the result. This is tested before the slots, so a
    // variable of that name does not receive the value.
    if (procedure && procedure->isFunction && target.key == procedure->key) {
        frame.result = value;
        return;
    }
    // The value is written into the shared slot rather than replacing the slot, which is how a
    // by-reference parameter changes the caller's variable.
    if (Slot *slot = findSlot(target.key, frame)) {
        **slot = value;
        return;
    }
    // Names of procedures, constants and built-ins cannot become variables by assignment. Any
    // other unknown name does, local to the running procedure or global outside one.
    if (isKnownName(target.key))
        raiseRuntimeError(code::IllegalAssignment);
    *newSlot(target.key, frame) = value;
}

Value Interpreter::eval(const Expr &e, Frame &frame)
{
    step();
    Depth depth(m_depth);
    switch (e.type) {
    case Expr::Type::Literal: return e.value;
    case Expr::Type::Name: return evalName(e, frame);
    case Expr::Type::Call: return evalCall(e, frame);
    case Expr::Type::Member: {
        // The base is evaluated and checked before the arguments, so their side effects do not
        // happen when it is no object.
        const Value base = eval(*e.base, frame);
        if (!base.isObject())
            raiseRuntimeError(code::ObjectRequired);
        const Values args = evalArgs(e.args, frame);
        return base.object->member(e.name, args);
    }
    case Expr::Type::Unary: return applyUnary(e.unary, eval(*e.base, frame));
    case Expr::Type::Binary: {
        // Both sides are evaluated, left first, for And and Or as well: a false left side does not
        // spare the right one.
        const Value l = eval(*e.base, frame);
        const Value r = eval(*e.rhs, frame);
        return applyBinary(e.binary, l, r, e.base->isLiteral(), e.rhs->isLiteral());
    }
    }
    return {};
}

Value Interpreter::evalName(const Expr &e, Frame &frame)
{
    // The order of the lookups decides what hides what: variables, then procedures, constants and
    // built-ins. Reading an unknown name creates no variable.
    if (Slot *slot = findSlot(e.key, frame))
        return **slot;
    if (const Procedure *procedure = m_procedures.value(e.key))
        return call(*procedure, {}, frame);
    if (const Value *constant = findConstant(e.key))
        return *constant;
    if (const Builtin *builtin = findBuiltin(e.key))
        return callBuiltin(*builtin, {});
    if (isNotOffered(e.key))
        raiseRuntimeError(code::TypeMismatch);
    return {};  // an undeclared name is Empty
}

Value Interpreter::evalCall(const Expr &e, Frame &frame)
{
    if (e.base->type == Expr::Type::Name) {
        const QString &key = e.base->key;
        if (Slot *slot = findSlot(key, frame))
            return callValue(**slot, e.args, frame);
        if (const Procedure *procedure = m_procedures.value(key))
            return call(*procedure, e.args, frame);
        if (const Builtin *builtin = findBuiltin(key))
            return callBuiltin(*builtin, evalArgs(e.args, frame));
        raiseRuntimeError(code::TypeMismatch);  // not a function, nor anything that takes arguments
    }
    return callValue(eval(*e.base, frame), e.args, frame);
}

// The callee is a copy: the arguments can assign the variable it was read from.
Value Interpreter::callValue(Value callee, const ExprList &args, Frame &frame)
{
    // Arguments are evaluated only once the callee is known to take them.
    if (callee.isArray())
        return element(callee, evalArgs(args, frame));
    if (!callee.isObject())
        raiseRuntimeError(code::TypeMismatch);
    return callee.object->call(evalArgs(args, frame));
}

Values Interpreter::evalArgs(const ExprList &args, Frame &frame)
{
    Values values;
    values.reserve(static_cast<qsizetype>(args.size()));
    for (const ExprPtr &a : args)
        values.append(eval(*a, frame));
    return values;
}

Value Interpreter::call(const Procedure &procedure, const ExprList &args, Frame &caller)
{
    // Checked before any argument is evaluated or any variable created.
    if (args.size() != procedure.parameters.size())
        raiseRuntimeError(code::WrongArguments);
    std::vector<Slot> handed;
    for (size_t i = 0; i < args.size(); ++i) {
        const Expr &a = *args[i];
        // A variable handed over by reference is shared with the procedure; an undeclared one
        // comes into being in the caller's scope, as an assignment would make it.
        if (!procedure.parameters[i].byValue && a.type == Expr::Type::Name && !a.parenthesized) {
            // Copying the slot pointer shares the variable. With a by-reference n and the body n =
            // n + 1, passing x = 4 leaves x at 5, while passing (x) leaves it at 4.
            if (Slot *slot = findSlot(a.key, caller)) {
                handed.push_back(*slot);
                continue;
            }
            if (!isKnownName(a.key)) {
                handed.push_back(newSlot(a.key, caller));
                continue;
            }
        }
        // By-value parameters, expressions, parenthesized names and names such as constants get a
        // fresh slot, so writes to them end with the call.
        handed.push_back(std::make_shared<Value>(eval(a, caller)));
    }
    return invoke(procedure, std::move(handed));
}

Value Interpreter::invoke(const Procedure &procedure, std::vector<Slot> args)
{
    Depth depth(m_depth);
    // Setting up the variables is work and memory of the run's, however many there are.
    const qint64 variables = static_cast<qint64>(args.size()) + procedure.locals.size();
    // Charged before the frame is filled, so a call that exceeds the budget stops before
    // allocating. The hold lives in the frame and ends with it.
    m_budget.step(variables);
    Frame frame;
    frame.hold = Budget::hold(variables * (static_cast<qint64>(sizeof(Value)) + Budget::overheadBytes));
    frame.procedure = &procedure;
    for (size_t i = 0; i < args.size(); ++i)
        frame.locals.insert(procedure.parameters[i].key, std::move(args[i]));
    for (const QString &key : procedure.locals)
        frame.locals.insert(key, std::make_shared<Value>());
    // The returned flow is ignored, so an exit that gets this far ends only this call. The result
    // stays Empty unless the body assigned it.
    exec(procedure.body, frame);
    return frame.result;
}

Interpreter::Slot *Interpreter::findSlot(const QString &key, Frame &frame)
{
    // A procedure sees its own variables and the globals, not those of its caller. The returned
    // pointer reaches into the hash, so use it before another variable is inserted, which can move
    // the entries.
    if (frame.procedure) {
        const auto it = frame.locals.find(key);
        if (it != frame.locals.end())
            return &it.value();
    }
    const auto it = m_globals.find(key);
    return it == m_globals.end() ? nullptr : &it.value();
}

Interpreter::Slot &Interpreter::newSlot(const QString &key, Frame &frame)
{
    QHash<QString, Slot> &scope = frame.procedure ? frame.locals : m_globals;
    // insert() would replace an existing slot and cut off those sharing it, so callers first make
    // sure with findSlot() that there is none.
    return scope.insert(key, std::make_shared<Value>()).value();
}

bool Interpreter::isKnownName(const QString &key) const
{
    return m_procedures.contains(key) || findBuiltin(key) || isNotOffered(key) || findConstant(key);
}

} // namespace platform::vbscript

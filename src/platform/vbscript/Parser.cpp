/*
 * Turns script text into a Program tree by recursive descent: parse() tokenizes the code and a
 * Parser walks the tokens front to back, without going back. program() sorts the top level into
 * procedures and loose statements; statement() picks a method by the first word, and that method
 * calls block() for bodies and expression() for values. A block stops before its closing word,
 * which the method that opened it checks and consumes. The token cursor, the current procedure,
 * the loop depths and the nesting count are shared state, so whether a Dim or an Exit is valid
 * depends on where the parser stands.
 */
#include "Parser.h"

#include "Lexer.h"
#include "ScriptError.h"

namespace platform::vbscript {

namespace {
// Deeper nesting than this is no formula; it would only wear out the stack.
constexpr int maxNesting = 128;
// maxNesting counts recursion in the parser, but a chain such as a + b + c is read by a loop and
// does not add to it, while the tree gets one level deeper per operator. This second limit bounds
// the tree itself.
constexpr int maxTreeDepth = 512;

// Sets the node's depth from its children; a long chain of operators makes a deep tree too.
ExprPtr sized(ExprPtr e)
{
    // The children's stored depths are read, not computed again, so a node must have its children
    // in place before it is passed in. A child added later would leave the depth too small.
    int below = 0;
    for (const Expr *child : {e->base.get(), e->rhs.get()})
        if (child)
            below = std::max(below, child->depth);
    for (const ExprPtr &a : e->args)
        below = std::max(below, a->depth);
    e->depth = below + 1;
    if (e->depth > maxTreeDepth)
        raiseCompileError(code::OutOfStack);
    return e;
}

// The words are in lower case and the lookup is exact, so pass a token's key, not its text. "step"
// is not in the list: it has a meaning in a For header but stays usable as a variable name.
bool isReserved(const QString &key)
{
    static const QSet<QString> words = {
        QStringLiteral("and"), QStringLiteral("byref"), QStringLiteral("byval"), QStringLiteral("call"),
        QStringLiteral("case"), QStringLiteral("class"), QStringLiteral("const"), QStringLiteral("dim"),
        QStringLiteral("do"), QStringLiteral("each"), QStringLiteral("else"), QStringLiteral("elseif"),
        QStringLiteral("empty"), QStringLiteral("end"), QStringLiteral("eqv"), QStringLiteral("erase"),
        QStringLiteral("exit"), QStringLiteral("false"), QStringLiteral("for"), QStringLiteral("function"),
        QStringLiteral("goto"), QStringLiteral("if"), QStringLiteral("imp"), QStringLiteral("in"),
        QStringLiteral("is"), QStringLiteral("let"), QStringLiteral("loop"), QStringLiteral("mod"),
        QStringLiteral("new"), QStringLiteral("next"), QStringLiteral("not"), QStringLiteral("nothing"),
        QStringLiteral("null"), QStringLiteral("on"), QStringLiteral("option"), QStringLiteral("or"),
        QStringLiteral("preserve"), QStringLiteral("private"), QStringLiteral("public"), QStringLiteral("redim"),
        QStringLiteral("rem"), QStringLiteral("resume"), QStringLiteral("select"), QStringLiteral("set"),
        QStringLiteral("stop"), QStringLiteral("sub"), QStringLiteral("then"), QStringLiteral("to"),
        QStringLiteral("true"), QStringLiteral("until"), QStringLiteral("wend"), QStringLiteral("while"),
        QStringLiteral("with"), QStringLiteral("xor"),
    };
    return words.contains(key);
}

// Words at which a block of statements ends; the statement that opened it checks which.
bool endsBlock(const Token &t)
{
    return t.isName("end") || t.isName("else") || t.isName("elseif") || t.isName("case") || t.isName("next")
           || t.isName("loop") || t.isName("wend");
}

ExprPtr makeBinary(BinaryOp op, ExprPtr l, ExprPtr r)
{
    auto e = std::make_unique<Expr>();
    e->type = Expr::Type::Binary;
    e->binary = op;
    e->base = std::move(l);
    e->rhs = std::move(r);
    return sized(std::move(e));
}

ExprPtr makeUnary(UnaryOp op, ExprPtr operand)
{
    auto e = std::make_unique<Expr>();
    e->type = Expr::Type::Unary;
    e->unary = op;
    e->base = std::move(operand);
    return sized(std::move(e));
}

// Leaves the type at the default of Expr, and needs no sized() because a literal has no children.
ExprPtr makeLiteral(Value v)
{
    auto e = std::make_unique<Expr>();
    e->value = std::move(v);
    return e;
}

class Parser {
public:
    explicit Parser(QVector<Token> tokens) : t(std::move(tokens)) {}

    std::unique_ptr<Program> program()
    {
        prog = std::make_unique<Program>();
        skipSeparators();
        while (peek().type != Token::Type::End) {
            if (peek().isName("function") || peek().isName("sub"))
                procedure();
            else if (StmtPtr s = statement())
                prog->code.push_back(std::move(s));
            endOfStatement();
            skipSeparators();
        }
        // The explicit move is needed because prog is a member, not a local. It leaves the parser
        // without a program, so a Parser serves for one run.
        return std::move(prog);
    }

private:
    QVector<Token> t;
    qsizetype p = 0;
    std::unique_ptr<Program> prog;
    // The procedure whose body is being read, or null at the top level. It does not own the
    // object; prog->procedures does.
    Procedure *proc = nullptr;
    // forDepth and doDepth count the open loops around the cursor and decide whether Exit For and
    // Exit Do are valid. nesting is shared by blocks and expressions, so their depths add up
    // against one limit.
    int forDepth = 0, doDepth = 0, nesting = 0;

    // Counts one level for as long as it lives, so the count drops again on whichever return
    // leaves the scope. The 129th open level raises the error.
    struct Nesting {
        int &n;
        explicit Nesting(int &depth) : n(depth)
        {
            if (++n > maxNesting)
                raiseCompileError(code::OutOfStack);
        }
        ~Nesting() { --n; }
    };

    // Looking past the end yields the last token again, and next() does not step beyond it. The
    // token list must therefore not be empty, and it has to close with an End token, since that is
    // what stops program() and block(). The list is not changed during parsing, so a returned
    // reference stays valid after the cursor moves on.
    const Token &peek(qsizetype k = 0) const { return t[std::min(p + k, t.size() - 1)]; }
    const Token &next()
    {
        const Token &tk = peek();
        if (p < t.size() - 1)
            ++p;
        return tk;
    }
    bool accept(bool matches)
    {
        if (matches)
            next();
        return matches;
    }
    bool acceptName(const char *key) { return accept(peek().isName(key)); }
    bool acceptSymbol(const char *symbol) { return accept(peek().isSymbol(symbol)); }
    static void expect(bool accepted, long error)
    {
        if (!accepted)
            raiseCompileError(error);
    }
    // Only looks at the token. The separator stays in place for skipSeparators() or for
    // lineBlock(), which needs to see the colon.
    void endOfStatement()
    {
        if (!peek().endsStatement())
            raiseCompileError(code::ExpectedEndOfStatement);
    }
    void skipSeparators()
    {
        while (peek().type == Token::Type::Newline || peek().type == Token::Type::Colon)
            next();
    }
    bool atIdentifier() const { return peek().type == Token::Type::Name && !isReserved(peek().key); }
    QString identifier()
    {
        if (!atIdentifier())
            raiseCompileError(code::ExpectedIdentifier);
        return next().key;
    }

    // Inside a procedure a name may not repeat a parameter, another local or the procedure's own
    // name, but it may hide a global, which is not checked. At the top level it may not repeat a
    // global or a procedure already read; procedure() makes the opposite check, so a clash is
    // found in either order.
    void declare(const QString &key)
    {
        if (proc) {
            const bool parameter = std::any_of(proc->parameters.begin(), proc->parameters.end(),
                                               [&](const Parameter &x) { return x.key == key; });
            if (parameter || key == proc->key || proc->locals.contains(key))
                raiseCompileError(code::NameRedefined);
            proc->locals.insert(key);
            return;
        }
        if (prog->globals.contains(key) || findProcedure(key))
            raiseCompileError(code::NameRedefined);
        prog->globals.insert(key);
    }

    const Procedure *findProcedure(const QString &key) const
    {
        for (const auto &x : prog->procedures)
            if (x->key == key)
                return x.get();
        return nullptr;
    }

    // Reached only from program(). Inside a block "function" and "sub" fall through to the
    // reserved-word error in statement(), so procedures do not nest and both loop depths are 0 on
    // entry.
    void procedure()
    {
        auto pr = std::make_unique<Procedure>();
        pr->isFunction = next().isName("function");
        // The text has to be read before identifier() steps past the token; the same order is kept
        // wherever a name and a key are both stored.
        pr->name = peek().text;
        pr->key = identifier();
        if (findProcedure(pr->key) || prog->globals.contains(pr->key))
            raiseCompileError(code::NameRedefined);
        // "Sub a" and "Sub a()" both skip this part and leave the parameter list empty.
        if (acceptSymbol("(") && !acceptSymbol(")")) {
            for (;;) {
                Parameter param;
                if (acceptName("byval"))
                    param.byValue = true;
                else
                    acceptName("byref");
                param.key = identifier();
                for (const Parameter &other : pr->parameters)
                    if (other.key == param.key)
                        raiseCompileError(code::NameRedefined);
                pr->parameters.push_back(param);
                if (acceptSymbol(","))
                    continue;
                expect(acceptSymbol(")"), code::ExpectedCloseParen);
                break;
            }
        }
        endOfStatement();
        // Take the pointer before the move, which empties pr. The object itself stays where it is,
        // so proc remains good while the list of procedures grows.
        proc = pr.get();
        prog->procedures.push_back(std::move(pr));
        proc->body = block();
        expect(acceptName("end"), code::ExpectedEnd);
        if (proc->isFunction)
            expect(acceptName("function"), code::ExpectedFunction);
        else
            expect(acceptName("sub"), code::ExpectedSub);
        // From here on a Dim declares globals again.
        proc = nullptr;
    }

    // Returns without consuming the closing word, and does not judge whether it fits. In "Do ...
    // Next" the block ends at Next, and doStatement() then raises the missing Loop.
    Block block()
    {
        Nesting guard(nesting);
        Block b;
        for (;;) {
            skipSeparators();
            if (peek().type == Token::Type::End || endsBlock(peek()))
                return b;
            if (StmtPtr s = statement())
                b.push_back(std::move(s));
            endOfStatement();
        }
    }

    // Statements of a single-line If: up to the end of the line or its Else. An If inside one
    // nests like a block.
    Block lineBlock()
    {
        Nesting guard(nesting);
        Block b;
        for (;;) {
            // Empty statements between colons are skipped, so "a : : b" gives two statements and
            // "a : Else b" reaches the Else.
            while (accept(peek().type == Token::Type::Colon)) {
            }
            if (peek().type == Token::Type::Newline || peek().type == Token::Type::End || peek().isName("else"))
                return b;
            if (StmtPtr s = statement())
                b.push_back(std::move(s));
            // Without a colon the line's statements are over, and the caller decides about what
            // follows. In "If a Then If b Then c Else d Else e" the inner If takes the first Else;
            // the outer lineBlock() then stops at the second one, which goes to the outer If.
            if (peek().type != Token::Type::Colon)
                return b;
        }
    }

    // Returns null for Dim, which only records names and leaves nothing to run, so callers must
    // test the result before storing it. The cursor is left on whatever follows the statement.
    StmtPtr statement()
    {
        const Token &tk = peek();
        if (tk.type != Token::Type::Name)
            raiseCompileError(code::ExpectedStatement);
        if (tk.isName("dim")) {
            next();
            do
                declare(identifier());
            while (acceptSymbol(","));
            return nullptr;
        }
        if (tk.isName("if"))
            return ifStatement();
        if (tk.isName("select"))
            return selectStatement();
        if (tk.isName("for"))
            return forStatement();
        if (tk.isName("do"))
            return doStatement();
        if (tk.isName("while"))
            return whileStatement();
        if (tk.isName("exit"))
            return exitStatement();
        if (tk.isName("call")) {
            next();
            if (!atIdentifier())
                raiseCompileError(code::ExpectedIdentifier);
            auto s = std::make_unique<Stmt>();
            s->type = Stmt::Type::Call;
            // With Call the parentheses are a plain argument list: "Call f(x)" does not mark x as
            // parenthesized, unlike "f(x)" in simpleStatement(), and more than one argument is
            // allowed.
            s->target = postfix();
            return s;
        }
        if (tk.isName("let")) {
            next();
            StmtPtr s = simpleStatement();
            if (s->type != Stmt::Type::Assign)
                raiseCompileError(code::ExpectedEquals);
            return s;
        }
        // Catches the reserved words that start no statement here, including a stray End, Else or
        // Loop at the top level.
        if (isReserved(tk.key))
            raiseCompileError(code::SyntaxError);
        return simpleStatement();
    }

    // An assignment, or a call written without Call: "Name", "Name arg, ...", "Name(arg)".
    StmtPtr simpleStatement()
    {
        auto s = std::make_unique<Stmt>();
        // Must be postfix() and not expression(), which would take the "=" as a comparison. The
        // value after it is a full expression, so "a = b = c" assigns the result of comparing b
        // with c. Stopping before operators also lets "f -1" be read as a call of f with -1.
        s->target = postfix();
        if (acceptSymbol("=")) {
            s->type = Stmt::Type::Assign;
            s->value = expression();
            return s;
        }
        s->type = Stmt::Type::Call;
        Expr &target = *s->target;
        const bool callOfName = target.type == Expr::Type::Call && target.base->type == Expr::Type::Name;
        // Else counts as an end here because of the single-line If: "If a Then f Else g". A bare
        // name is left as a Name target, without a Call node around it.
        if (peek().endsStatement() || peek().isName("else")) {
            if (callOfName && target.args.size() > 1)
                raiseCompileError(code::ParenthesesOnSubCall);
            if (callOfName && target.args.size() == 1)
                target.args[0]->parenthesized = true;  // "Name(x)" hands over x by value
            return s;
        }
        // In "f (x), y" postfix() has already taken "(x)" for the whole argument list. The comma
        // shows that it was just the first argument, so the call is rebuilt as f with x, still
        // marked as parenthesized, and y.
        if (target.type == Expr::Type::Name || (callOfName && target.args.size() == 1 && peek().isSymbol(","))) {
            ExprPtr call = std::make_unique<Expr>();
            call->type = Expr::Type::Call;
            if (target.type == Expr::Type::Name) {
                call->base = std::move(s->target);
            } else {
                call->base = std::move(target.base);
                target.args[0]->parenthesized = true;
                call->args.push_back(std::move(target.args[0]));
                next();  // the comma
            }
            do
                call->args.push_back(expression());
            while (acceptSymbol(","));
            // This frees the old call node in the second case, so target must not be used after
            // it.
            s->target = std::move(call);
            return s;
        }
        raiseCompileError(code::ExpectedEndOfStatement);
    }

    StmtPtr ifStatement()
    {
        next();
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::If;
        Branch first;
        first.condition = expression();
        expect(acceptName("then"), code::ExpectedThen);
        // Only a line break straight after Then opens the block form; even "Then :" is read as a
        // single line. Then at the very end of the code also goes to the block form, where the
        // missing End is reported.
        if (peek().type != Token::Type::Newline && peek().type != Token::Type::End) {
            first.body = lineBlock();
            s->branches.push_back(std::move(first));
            if (acceptName("else")) {
                Branch otherwise;
                otherwise.body = lineBlock();
                s->branches.push_back(std::move(otherwise));
            }
            return s;
        }
        first.body = block();
        s->branches.push_back(std::move(first));
        for (;;) {
            if (acceptName("elseif")) {
                Branch b;
                b.condition = expression();
                expect(acceptName("then"), code::ExpectedThen);
                b.body = block();
                s->branches.push_back(std::move(b));
            } else if (acceptName("else")) {
                // A branch without a condition is the Else. The loop stops after it, so a further
                // ElseIf or Else fails the check for End.
                Branch b;
                b.body = block();
                s->branches.push_back(std::move(b));
                break;
            } else
                break;
        }
        expect(acceptName("end"), code::ExpectedEnd);
        expect(acceptName("if"), code::ExpectedIf);
        return s;
    }

    StmtPtr selectStatement()
    {
        next();
        expect(acceptName("case"), code::ExpectedCase);
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::Select;
        s->value = expression();
        endOfStatement();
        skipSeparators();
        // A Select with no Case at all is accepted, but a statement before the first Case is not.
        if (!peek().isName("case") && !peek().isName("end"))
            raiseCompileError(code::ExpectedCase);
        while (acceptName("case")) {
            Branch b;
            // Case Else is told apart by its empty items, since caseItems() returns at least one.
            // It has to come last: another Case after it fails the check for End.
            const bool otherwise = acceptName("else");
            if (!otherwise)
                b.items = caseItems();
            endOfStatement();
            b.body = block();
            s->branches.push_back(std::move(b));
            if (otherwise)
                break;
        }
        expect(acceptName("end"), code::ExpectedEnd);
        expect(acceptName("select"), code::ExpectedSelect);
        return s;
    }

    // "Case 1 To 5, Is > 10, 20" gives a range with value 1 and upper 5, a comparison with 10, and
    // a plain value 20 that keeps the default kind.
    std::vector<CaseItem> caseItems()
    {
        std::vector<CaseItem> items;
        do {
            CaseItem item;
            if (acceptName("is")) {
                item.kind = CaseItem::Kind::Is;
                const std::optional<BinaryOp> op = comparisonOperator();
                if (!op)
                    raiseCompileError(code::SyntaxError);
                // comparisonOperator() only looks, so the operator still has to be stepped over.
                next();
                item.op = *op;
                item.value = expression();
            } else {
                item.value = expression();
                if (acceptName("to")) {
                    item.kind = CaseItem::Kind::Range;
                    item.upper = expression();
                }
            }
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        return items;
    }

    StmtPtr forStatement()
    {
        next();
        if (peek().isName("each"))
            raiseCompileError(code::SyntaxError);
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::For;
        s->target = std::make_unique<Expr>();
        s->target->type = Expr::Type::Name;
        s->target->name = peek().text;
        s->target->key = identifier();
        expect(acceptSymbol("="), code::ExpectedEquals);
        s->value = expression();
        expect(acceptName("to"), code::ExpectedTo);
        s->to = expression();
        if (acceptName("step"))
            s->step = expression();
        endOfStatement();
        // Raised around the body only. Do loops have their own counter, so Exit For is valid from
        // a Do inside a For.
        ++forDepth;
        s->body = block();
        --forDepth;
        expect(acceptName("next"), code::ExpectedNext);
        if (atIdentifier())
            next();
        return s;
    }

    StmtPtr doStatement()
    {
        next();
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::Do;
        if (peek().isName("while") || peek().isName("until")) {
            s->test = next().isName("until") ? Stmt::Test::UntilBefore : Stmt::Test::WhileBefore;
            s->value = expression();
        }
        if (!peek().endsStatement())
            raiseCompileError(code::ExpectedWhileOrUntil);
        ++doDepth;
        s->body = block();
        --doDepth;
        expect(acceptName("loop"), code::ExpectedLoop);
        if (peek().isName("while") || peek().isName("until")) {
            // A loop may have its condition at the top or at the bottom, not both. With neither,
            // test stays None and value stays null.
            if (s->test != Stmt::Test::None)
                raiseCompileError(code::ExpectedEndOfStatement);
            s->test = next().isName("until") ? Stmt::Test::UntilAfter : Stmt::Test::WhileAfter;
            s->value = expression();
        }
        return s;
    }

    StmtPtr whileStatement()
    {
        next();
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::Do;
        s->test = Stmt::Test::WhileBefore;
        // While shares the Do statement type, and this flag keeps the two apart. doDepth is not
        // raised, so Exit Do inside a While needs a Do further out.
        s->wend = true;
        s->value = expression();
        endOfStatement();
        s->body = block();
        expect(acceptName("wend"), code::ExpectedWend);
        return s;
    }

    StmtPtr exitStatement()
    {
        next();
        auto s = std::make_unique<Stmt>();
        s->type = Stmt::Type::Exit;
        const Token &what = next();
        // Stays false for an unknown word, and for a known one in the wrong place, such as Exit
        // Sub in a function or at the top level.
        bool valid = false;
        if (what.isName("function")) {
            s->exit = Stmt::Exit::Function;
            valid = proc && proc->isFunction;
        } else if (what.isName("sub")) {
            s->exit = Stmt::Exit::Sub;
            valid = proc && !proc->isFunction;
        } else if (what.isName("for")) {
            s->exit = Stmt::Exit::For;
            valid = forDepth > 0;
        } else if (what.isName("do")) {
            s->exit = Stmt::Exit::Do;
            valid = doDepth > 0;
        }
        if (!valid)
            raiseCompileError(code::InvalidExit);
        return s;
    }

    // Expressions, from the loosest operator to the tightest.
    ExprPtr expression()
    {
        // Parentheses, arguments and the parts of statements come through here, so the guard
        // counts their recursion.
        Nesting guard(nesting);
        return binaryLevel(0);
    }

    // The binary operators from the loosest to the tightest; Not stands between And and the
    // comparisons, the signs and "^" below "*" and "/".
    struct Operator {
        const char *text;
        BinaryOp op;
    };
    static const std::vector<std::vector<Operator>> &levels()
    {
        static const std::vector<std::vector<Operator>> table = {
            {{"imp", BinaryOp::Imp}},
            {{"eqv", BinaryOp::Eqv}},
            {{"xor", BinaryOp::Xor}},
            {{"or", BinaryOp::Or}},
            {{"and", BinaryOp::And}},
            {},  // Not
            {{"=", BinaryOp::Equal}, {"<>", BinaryOp::NotEqual}, {"<", BinaryOp::Less}, {">", BinaryOp::Greater},
             {"<=", BinaryOp::LessEqual}, {">=", BinaryOp::GreaterEqual}},
            {{"&", BinaryOp::Concat}},
            {{"+", BinaryOp::Add}, {"-", BinaryOp::Subtract}},
            {{"mod", BinaryOp::Mod}},
            {{"\\", BinaryOp::IntDivide}},
            {{"*", BinaryOp::Multiply}, {"/", BinaryOp::Divide}},
        };
        return table;
    }
    // Indexes into the table above, which must change along with its rows. The empty row keeps a
    // place for Not, which binaryLevel() handles as a prefix.
    static constexpr size_t notLevel = 5, comparisonLevel = 6;

    std::optional<BinaryOp> operatorAt(size_t level) const
    {
        for (const Operator &o : levels()[level]) {
            // Word operators arrive as Name tokens and the others as Symbol tokens, so the first
            // character decides which test applies.
            const bool word = QChar::fromLatin1(o.text[0]).isLetter();
            if (word ? peek().isName(o.text) : peek().isSymbol(o.text))
                return o.op;
        }
        return std::nullopt;
    }

    std::optional<BinaryOp> comparisonOperator() const { return operatorAt(comparisonLevel); }

    ExprPtr binaryLevel(size_t level)
    {
        if (level == levels().size())
            return negation();
        if (level == notLevel) {
            if (!acceptName("not"))
                return binaryLevel(level + 1);
            // "Not Not a" recurses at this level without passing through expression(), so it needs
            // its own guard. The operand includes comparisons: "Not a = b" negates the result of a
            // = b.
            Nesting guard(nesting);
            return makeUnary(UnaryOp::Not, binaryLevel(level));
        }
        ExprPtr l = binaryLevel(level + 1);
        while (const std::optional<BinaryOp> op = operatorAt(level)) {
            next();
            // The right side is read one level tighter, which leaves an operator of the same level
            // to the loop and groups to the left: 8 - 3 - 2 becomes (8 - 3) - 2, which is 3.
            l = makeBinary(*op, std::move(l), binaryLevel(level + 1));
        }
        return l;
    }

    // Unary minus binds looser than "^" (-2 ^ 2 is -4), yet may open its right side (2 ^ -1).
    ExprPtr negation(bool exponent = false)
    {
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            Nesting guard(nesting);
            const UnaryOp op = next().isSymbol("-") ? UnaryOp::Negate : UnaryOp::Plus;
            return makeUnary(op, negation(exponent));
        }
        // An exponent must not take a following "^" itself. The loop below then groups to the
        // left, so 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64, not 2 ^ 9 = 512.
        if (exponent)
            return postfix();
        ExprPtr l = postfix();
        while (acceptSymbol("^"))
            l = makeBinary(BinaryOp::Power, std::move(l), negation(true));
        return l;
    }

    ExprPtr postfix()
    {
        ExprPtr e = primary();
        for (;;) {
            // Only a name, call or member can be called or have members. A parenthesized one
            // cannot, so "(a)(1)" stops after "(a)".
            const bool reference = !e->parenthesized
                                   && (e->type == Expr::Type::Name || e->type == Expr::Type::Call
                                       || e->type == Expr::Type::Member);
            if (!reference)
                return e;
            if (peek().isSymbol("(")) {
                auto call = std::make_unique<Expr>();
                call->type = Expr::Type::Call;
                call->base = std::move(e);
                call->args = arguments();
                e = sized(std::move(call));
            } else if (acceptSymbol(".")) {
                // Any word will do after the dot, reserved or not, so a member may be called End
                // or Next.
                if (peek().type != Token::Type::Name)
                    raiseCompileError(code::ExpectedIdentifier);
                auto member = std::make_unique<Expr>();
                member->type = Expr::Type::Member;
                member->name = peek().text;
                member->key = next().key;
                member->base = std::move(e);
                // Arguments right after a member name are kept in the member node. A second pair
                // of parentheses then makes a Call node with the member as its base.
                if (peek().isSymbol("("))
                    member->args = arguments();
                e = sized(std::move(member));
            } else
                return e;
        }
    }

    ExprList arguments()
    {
        expect(acceptSymbol("("), code::ExpectedOpenParen);
        ExprList args;
        if (acceptSymbol(")"))
            return args;
        do
            args.push_back(expression());
        while (acceptSymbol(","));
        expect(acceptSymbol(")"), code::ExpectedCloseParen);
        return args;
    }

    ExprPtr primary()
    {
        const Token &tk = peek();
        switch (tk.type) {
        case Token::Type::Literal: return makeLiteral(next().value);
        case Token::Type::Name: {
            if (tk.isName("true") || tk.isName("false"))
                return makeLiteral(Value::fromBool(next().isName("true")));
            if (tk.isName("empty")) {
                next();
                return makeLiteral(Value());
            }
            if (tk.isName("null")) {
                next();
                return makeLiteral(Value::null());
            }
            if (isReserved(tk.key))
                raiseCompileError(code::SyntaxError);
            auto e = std::make_unique<Expr>();
            e->type = Expr::Type::Name;
            e->name = tk.text;
            e->key = next().key;
            return e;
        }
        case Token::Type::Symbol:
            if (tk.isSymbol("(")) {
                next();
                ExprPtr e = expression();
                expect(acceptSymbol(")"), code::ExpectedCloseParen);
                // The mark goes on the inner node itself, with no node of its own. postfix() and
                // simpleStatement() both depend on it.
                e->parenthesized = true;
                return e;
            }
            raiseCompileError(code::SyntaxError);
        default: raiseCompileError(code::ExpectedExpression);
        }
    }
};
} // namespace

std::unique_ptr<Program> parse(const QString &code) { return Parser(tokenize(code)).program(); }

} // namespace platform::vbscript

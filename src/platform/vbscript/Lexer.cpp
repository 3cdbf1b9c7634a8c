/*
 * Turns script text into a list of tokens in one forward pass. run() looks at the character under
 * the index i and hands over to the routine for that kind of text, which moves i past what it read
 * and either appends a token, drops the text or raises a compile error. The index, the line
 * counter and the token list are shared by all routines, and a few decisions look back at the last
 * token.
 */
#include "Lexer.h"

#include "DateValue.h"
#include "ScriptError.h"

#include <QLocale>

#include <limits>

namespace platform::vbscript {

namespace {
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
// Only ASCII digits count, unlike isNamePart(), which accepts the digits and letters of any
// script.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isHexDigit(QChar c) { return isDigit(c) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')); }
// An underscore may continue a name but not start one, which leaves a free-standing "_" to mark a
// line continuation.
bool isNameStart(QChar c) { return c.isLetter(); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

class Lexer {
public:
    explicit Lexer(const QString &code) : s(code) {}

    QVector<Token> run()
    {
        while (i < s.size()) {
            const QChar c = s[i];
            if (isBlank(c)) {
                ++i;
            } else if (isLineEnd(c)) {
                skipLineEnd();
                // Pushed before the counter moves, so the token carries the number of the line it
                // ends.
                push(Token::Type::Newline);
                ++line;
            } else if (c == QLatin1Char('\'')) {
                skipToLineEnd();
            } else if (c == QLatin1Char('_')) {
                continuation();
            } else if (c == QLatin1Char('"')) {
                stringLiteral();
            } else if (c == QLatin1Char('#')) {
                dateLiteral();
            } else if (isDigit(c) || (c == QLatin1Char('.') && i + 1 < s.size() && isDigit(s[i + 1]) && !afterOperand())) {
                // A leading dot starts a number only when a digit follows and no operand precedes:
                // "= .5" gives 0.5, while after a name or ")" the dot is a symbol.
                number();
            } else if (c == QLatin1Char('&') && i + 2 < s.size() && radixStart()) {
                // "&" is also the joining operator, so it opens a number only when H or O and a
                // fitting digit follow directly: &H1F is 31, but "a & b" keeps the symbol.
                radix();
            } else if (isNameStart(c)) {
                name();
            } else if (c == QLatin1Char(':')) {
                ++i;
                push(Token::Type::Colon);
            } else {
                symbol();
            }
        }
        // The list always closes with End, so it is never empty, even for empty code.
        push(Token::Type::End);
        return tokens;
    }

private:
    // Held by reference, so the code must outlive the lexer.
    const QString &s;
    qsizetype i = 0;
    int line = 1;
    QVector<Token> tokens;

    Token &push(Token::Type type, const QString &text = {})
    {
        Token t;
        t.type = type;
        t.text = text;
        t.line = line;
        tokens.append(t);
        // Callers fill in the value or key through this reference, which holds only until the next
        // push.
        return tokens.back();
    }

    void literal(Value v) { push(Token::Type::Literal).value = std::move(v); }

    bool afterOperand() const
    {
        if (tokens.isEmpty())
            return false;
        const Token &t = tokens.back();
        return t.type == Token::Type::Name || t.isSymbol(")");
    }

    void skipLineEnd()
    {
        // CR LF is passed as one line end. The line counter is left to the callers.
        if (s[i] == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
    }

    void skipToLineEnd()
    {
        // Stops in front of the line end, so run() still emits the Newline that closes the
        // statement before a comment.
        while (i < s.size() && !isLineEnd(s[i]))
            ++i;
    }

    // "_" with only blanks after it joins the next line to this one.
    void continuation()
    {
        // Looks ahead without moving i until a line end is certain. An underscore directly after a
        // name belongs to that name, so a continuation needs a blank before it.
        qsizetype j = i + 1;
        while (j < s.size() && isBlank(s[j]))
            ++j;
        if (j >= s.size() || !isLineEnd(s[j]))
            raiseCompileError(code::InvalidCharacter);
        // No Newline is pushed, so the statement goes on, but the line is still counted to keep
        // later tokens' numbers right.
        i = j;
        skipLineEnd();
        ++line;
    }

    void stringLiteral()
    {
        QString text;
        for (++i;; ++i) {
            if (i >= s.size() || isLineEnd(s[i]))
                raiseCompileError(code::UnterminatedString);
            if (s[i] == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the text: "a""b" yields a"b.
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                    text += QLatin1Char('"');
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            text += s[i];
        }
        literal(Value::fromText(text));
    }

    void dateLiteral()
    {
        const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
        const qsizetype lineEnd = [&] {
            qsizetype j = i + 1;
            while (j < s.size() && !isLineEnd(s[j]))
                ++j;
            return j;
        }();
        // The closing mark must be on the same line; without this test a stray "#" would pair with
        // one further down.
        if (close < 0 || close > lineEnd)
            raiseCompileError(code::InvalidCharacter);
        const std::optional<double> d = parseDateText(s.mid(i + 1, close - i - 1));
        // Text that is no date and a date outside the language's range give the same error.
        if (!d || !isDateInRange(*d))
            raiseCompileError(code::SyntaxError);
        i = close + 1;
        literal(Value::fromDate(*d));
    }

    void number()
    {
        const qsizetype from = i;
        bool whole = true;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i < s.size() && s[i] == QLatin1Char('.')) {
            whole = false;
            ++i;
            while (i < s.size() && isDigit(s[i]))
                ++i;
        }
        // An exponent needs at least one digit, so "1e" and "1e+" raise instead of ending the
        // number at 1.
        if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
            whole = false;
            ++i;
            if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
                ++i;
            if (i >= s.size() || !isDigit(s[i]))
                raiseCompileError(code::InvalidNumber);
            while (i < s.size() && isDigit(s[i]))
                ++i;
        }
        const QString text = s.mid(from, i - from);
        if (whole) {
            bool ok = false;
            // 2147483647 stays an integer, while 2147483648 falls through to a double, as do
            // digits too many for 64 bits. A dot or exponent makes a double even of 1.0.
            const qlonglong n = text.toLongLong(&ok);
            if (ok && n <= std::numeric_limits<qint32>::max()) {
                literal(Value::fromInt(static_cast<qint32>(n)));
                return;
            }
        }
        bool ok = false;
        // The C locale keeps the dot as decimal separator whatever the machine's settings.
        const double d = QLocale::c().toDouble(text, &ok);
        if (!ok)
            raiseCompileError(code::InvalidNumber);
        literal(Value::fromDouble(d));
    }

    bool radixStart() const
    {
        // Reads two characters past i; run() has checked that they exist.
        const QChar kind = s[i + 1].toUpper();
        return (kind == QLatin1Char('H') && isHexDigit(s[i + 2]))
               || (kind == QLatin1Char('O') && s[i + 2] >= QLatin1Char('0') && s[i + 2] <= QLatin1Char('7'));
    }

    void radix()
    {
        const int base = s[i + 1].toUpper() == QLatin1Char('H') ? 16 : 8;
        i += 2;
        const qsizetype from = i;
        // Takes the whole run of letters and digits, so a wrong digit is judged as part of this
        // number instead of starting a name after it.
        while (i < s.size() && s[i].isLetterOrNumber())
            ++i;
        const std::optional<qint32> n = radixNumber(QStringView(s).mid(from, i - from), base);
        if (i < s.size() && s[i] == QLatin1Char('&'))  // an optional Long mark
            ++i;
        if (!n)
            raiseCompileError(code::InvalidNumber);
        literal(Value::fromInt(*n));
    }

    void name()
    {
        const qsizetype from = i;
        while (i < s.size() && isNamePart(s[i]))
            ++i;
        // The spelling is kept beside the lower-case key that lookups use.
        const QString text = s.mid(from, i - from);
        const QString key = text.toLower();
        // Rem opens a comment where a statement may start.
        if (key == QLatin1String("rem")
            && (tokens.isEmpty() || tokens.back().type == Token::Type::Newline || tokens.back().type == Token::Type::Colon)) {
            // Elsewhere, as in "x.rem", the word stays an ordinary name.
            skipToLineEnd();
            return;
        }
        push(Token::Type::Name, text).key = key;
    }

    void symbol()
    {
        // Pairs are tried first; otherwise "<=" would split into "<" and "=".
        static const char *const two[] = {"<>", "<=", ">="};
        for (const char *op : two) {
            if (s.mid(i, 2) == QLatin1String(op)) {
                i += 2;
                push(Token::Type::Symbol, QLatin1String(op));
                return;
            }
        }
        static const QString one = QStringLiteral("+-*/\\^&=<>(),.");
        if (!one.contains(s[i]))
            raiseCompileError(code::InvalidCharacter);
        push(Token::Type::Symbol, QString(s[i]));
        ++i;
    }
};
} // namespace

QVector<Token> tokenize(const QString &code) { return Lexer(code).run(); }

} // namespace platform::vbscript

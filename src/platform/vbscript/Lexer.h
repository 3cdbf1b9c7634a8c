#pragma once

#include "Value.h"

#include <QString>
#include <QVector>

namespace platform::vbscript {

struct Token {
    enum class Type { Name, Literal, Symbol, Newline, Colon, End };
    Type type = Type::End;
    QString text;  // a name as written, or the symbol
    QString key;   // a name in lower case: names are found without regard to case
    Value value;   // a literal's value
    int line = 1;

    bool isName(const char *lowerName) const { return type == Type::Name && key == QLatin1String(lowerName); }
    bool isSymbol(const char *symbol) const { return type == Type::Symbol && text == QLatin1String(symbol); }
    bool endsStatement() const { return type == Type::Newline || type == Type::Colon || type == Type::End; }
};

// Splits code into tokens: comments ("'" and Rem) and line continuations ("_" at the end of a
// line) are dropped, lines end at CR, LF or CR LF. Throws the compile errors of bad characters,
// numbers and strings.
QVector<Token> tokenize(const QString &code);

} // namespace platform::vbscript

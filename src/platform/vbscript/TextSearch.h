#pragma once

#include <QString>

#include <vector>

namespace platform::vbscript {

// Finds a text in others in time linear in their lengths, however they are made up: the search
// of the text functions (InStr, InStrRev, Replace, Split), whose usual search can take the product
// of the two lengths on texts such as "aaa...a" and "baa...a". The characters it reads are work
// of the running script's. Case-insensitive compares each character by its case folding. A search
// goes one way: its pattern is as long as the text it finds, and a text can be very long.
class TextSearch {
public:
    enum Direction { Forward, Backward };
    TextSearch(const QString &find, Qt::CaseSensitivity cs, Direction direction = Forward);

    // Forward: the index of the first match starting at or after from, or -1.
    qsizetype first(QStringView s, qsizetype from) const;
    // Backward: the index of the last match ending at or before end (an index past its last
    // character), or -1.
    qsizetype last(QStringView s, qsizetype end) const;

private:
    char16_t fold(QChar c) const { return m_cs == Qt::CaseSensitive ? c.unicode() : c.toCaseFolded().unicode(); }
    template <typename At>
    qsizetype matchEnd(qsizetype n, At at) const;

    Qt::CaseSensitivity m_cs;
    Direction m_direction;
    QChar m_find;  // a text of one character
    std::vector<char16_t> m_text;   // folded, reversed for a backward search
    std::vector<qint32> m_fallback; // for each prefix, its longest proper border (texts are shorter than 2^31)
};

} // namespace platform::vbscript

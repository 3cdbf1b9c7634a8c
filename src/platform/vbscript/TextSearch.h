#pragma once

#include <QString>

#include <vector>

namespace platform::vbscript {

// Finds a text in others in time linear in their lengths, however they are made up: the search
// of the text functions (InStr, InStrRev, Replace, Split), whose usual search can take the product
// of the two lengths on texts such as "aaa...a" and "baa...a". The characters it reads are work
// of the running script's. Case-insensitive compares each character by its case folding.
class TextSearch {
public:
    TextSearch(const QString &find, Qt::CaseSensitivity cs);

    // The index of the first match starting at or after from, or -1.
    qsizetype first(QStringView s, qsizetype from) const;
    // The index of the last match ending at or before end (an index past its last character), or -1.
    qsizetype last(QStringView s, qsizetype end) const;

private:
    struct Pattern {
        std::vector<char16_t> text;
        std::vector<qsizetype> fallback;  // for each prefix, its longest proper border
    };
    Pattern make(const QString &find, bool reversed) const;
    char16_t fold(QChar c) const { return m_cs == Qt::CaseSensitive ? c.unicode() : c.toCaseFolded().unicode(); }
    template <typename At>
    qsizetype matchEnd(const Pattern &p, qsizetype n, At at) const;

    Qt::CaseSensitivity m_cs;
    QChar m_find;  // a text of one character
    Pattern m_forward, m_backward;
};

} // namespace platform::vbscript

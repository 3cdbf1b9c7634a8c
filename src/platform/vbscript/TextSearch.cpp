/*
 * Searches by the Knuth-Morris-Pratt method: the constructor folds the pattern and builds its
 * fallback table, and matchEnd then reads the text once without going back. A backward search uses
 * the same loop on a reversed pattern, reading the text from its end. The characters read are
 * reported to Budget.
 */
#include "TextSearch.h"

#include "Budget.h"

namespace platform::vbscript {

TextSearch::TextSearch(const QString &find, Qt::CaseSensitivity cs, Direction direction)
    : m_cs(cs), m_direction(direction), m_find(find.isEmpty() ? QChar() : find[0])
{
    const qsizetype m = find.size();
    m_text.reserve(static_cast<size_t>(m));
    for (qsizetype i = 0; i < m; ++i)
        m_text.push_back(fold(find[direction == Backward ? m - 1 - i : i]));
    m_fallback.assign(static_cast<size_t>(m), 0);
    // For "aabaa" the table is 0, 1, 0, 1, 2: after four matched characters a mismatch resumes
    // with one still matched.
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && m_text[i] != m_text[k])
            k = m_fallback[k - 1];
        if (m_text[i] == m_text[k])
            ++k;
        m_fallback[i] = static_cast<qint32>(k);
    }
}

// How many characters of at(0), at(1), ... up to n are read before the pattern is matched, or
// -1 when it is not.
template <typename At>
qsizetype TextSearch::matchEnd(qsizetype n, At at) const
{
    const qsizetype m = static_cast<qsizetype>(m_text.size());
    // An empty pattern matches at once, so first returns from and last returns end.
    if (m == 0)
        return 0;
    if (n <= 0)
        return -1;
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = at(i);
        while (k > 0 && m_text[k] != c)
            k = m_fallback[k - 1];
        if (m_text[k] == c)
            ++k;
        if (k == m) {
            Budget::touch(i + 1);
            return i + 1;
        }
    }
    Budget::touch(n);
    return -1;
}

qsizetype TextSearch::first(QStringView s, qsizetype from) const
{
    Q_ASSERT(m_direction == Forward);
    if (m_text.size() == 1 && from < s.size()) {  // no backing up: the usual search is linear
        const qsizetype at = s.indexOf(m_find, from, m_cs);
        Budget::touch((at < 0 ? s.size() : at + 1) - from);
        return at;
    }
    const qsizetype read = matchEnd(s.size() - from, [&](qsizetype i) { return fold(s[from + i]); });
    // Finding "ab" in "xxab" from 1 reads 3 characters, so the match starts at 1 + 3 - 2 = 2.
    return read < 0 ? -1 : from + read - static_cast<qsizetype>(m_text.size());
}

qsizetype TextSearch::last(QStringView s, qsizetype end) const
{
    Q_ASSERT(m_direction == Backward);
    // With end at 0 the start index would be -1, which Qt takes as the last character.
    if (m_text.size() == 1 && end > 0) {
        const qsizetype at = s.lastIndexOf(m_find, end - 1, m_cs);
        Budget::touch(end - at - 1);
        return at;
    }
    const qsizetype read = matchEnd(end, [&](qsizetype i) { return fold(s[end - 1 - i]); });
    return read < 0 ? -1 : end - read;
}

} // namespace platform::vbscript

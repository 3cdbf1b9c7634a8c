#include "TextSearch.h"

#include "Budget.h"

namespace platform::vbscript {

TextSearch::TextSearch(const QString &find, Qt::CaseSensitivity cs)
    : m_cs(cs), m_find(find.isEmpty() ? QChar() : find[0]), m_forward(make(find, false)), m_backward(make(find, true))
{
}

TextSearch::Pattern TextSearch::make(const QString &find, bool reversed) const
{
    Pattern p;
    const qsizetype m = find.size();
    p.text.reserve(static_cast<size_t>(m));
    for (qsizetype i = 0; i < m; ++i)
        p.text.push_back(fold(find[reversed ? m - 1 - i : i]));
    p.fallback.assign(static_cast<size_t>(m), 0);
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && p.text[i] != p.text[k])
            k = p.fallback[k - 1];
        if (p.text[i] == p.text[k])
            ++k;
        p.fallback[i] = k;
    }
    return p;
}

// How many characters of at(0), at(1), ... up to n are read before the pattern is matched, or
// -1 when it is not.
template <typename At>
qsizetype TextSearch::matchEnd(const Pattern &p, qsizetype n, At at) const
{
    const qsizetype m = static_cast<qsizetype>(p.text.size());
    if (m == 0)
        return 0;
    if (n <= 0)
        return -1;
    qsizetype k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = at(i);
        while (k > 0 && p.text[k] != c)
            k = p.fallback[k - 1];
        if (p.text[k] == c)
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
    if (m_forward.text.size() == 1 && from < s.size()) {  // no backing up: the usual search is linear
        const qsizetype at = s.indexOf(m_find, from, m_cs);
        Budget::touch((at < 0 ? s.size() : at + 1) - from);
        return at;
    }
    const qsizetype read = matchEnd(m_forward, s.size() - from, [&](qsizetype i) { return fold(s[from + i]); });
    return read < 0 ? -1 : from + read - static_cast<qsizetype>(m_forward.text.size());
}

qsizetype TextSearch::last(QStringView s, qsizetype end) const
{
    if (m_backward.text.size() == 1 && end > 0) {
        const qsizetype at = s.lastIndexOf(m_find, end - 1, m_cs);
        Budget::touch(end - at - 1);
        return at;
    }
    const qsizetype read = matchEnd(m_backward, end, [&](qsizetype i) { return fold(s[end - 1 - i]); });
    return read < 0 ? -1 : end - read;
}

} // namespace platform::vbscript

/*
 * Frames outgoing messages and cuts incoming blocks off the front of a buffer, so repeated calls
 * of nextBlock yield successive blocks until no FS is left.
 */
#include "Mllp.h"

namespace mllp {

QString frame(const QString &message)
{
    return QLatin1Char(kStartBlock) + message + QLatin1Char(kEndBlock) + QLatin1Char(kCarriageReturn);
}

bool onlyLineEnds(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (c != '\r' && c != '\n')
            return false;
    return true;
}

std::optional<Block> nextBlock(QByteArray &buf)
{
    const qsizetype fs = buf.indexOf(kEndBlock);
    if (fs < 0)
        return std::nullopt;
    qsizetype start = 0;
    // Only bytes before the FS are searched, so the VT of a following block is not taken for this
    // one's.
    const qsizetype vt = buf.left(fs).indexOf(kStartBlock);
    if (vt >= 0) {
        start = vt + 1;
    } else {
        while (start < fs && (buf[start] == '\r' || buf[start] == '\n'))
            ++start;
    }
    Block block;
    block.skipped = buf.left(vt >= 0 ? vt : start);
    block.content.reserve(fs - start);
    for (qsizetype i = start; i < fs; ++i)
        if (buf[i] != kStartBlock && buf[i] != '\0')
            block.content.append(buf[i]);
    // For VT, "A", FS, CR the FS is at 2 and end is 4; without the CR it is 3.
    const qsizetype end = fs + 1 < buf.size() && buf[fs + 1] == kCarriageReturn ? fs + 2 : fs + 1;
    buf.remove(0, end);
    return block;
}

} // namespace mllp

// Any bytes through the block splitter, whole and cut into two reads at a point the input picks:
// both give the same messages, no message holds a framing byte or a NUL, and what is left holds no
// end byte.
#include "hl7/Mllp.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QList<QByteArray> drain(QByteArray &buffer)
{
    QList<QByteArray> messages;
    while (const std::optional<mllp::Block> block = mllp::nextBlock(buffer)) {
        for (const char c : block->content)
            if (c == mllp::kStartBlock || c == mllp::kEndBlock || c == '\0')
                std::abort();
        messages << block->content;
    }
    if (buffer.contains(mllp::kEndBlock))
        std::abort();
    return messages;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype cut = input.isEmpty() ? 0 : data[0] % (input.size() + 1);

    QByteArray whole = input;
    const QList<QByteArray> atOnce = drain(whole);

    QByteArray pieces = input.left(cut);
    QList<QByteArray> inTwo = drain(pieces);
    pieces += input.mid(cut);
    inTwo += drain(pieces);
    if (atOnce != inTwo)
        std::abort();
    return 0;
}

/*
 * Turns a message into the lines a text box shows, cut at each CR with the framing bytes spelled
 * out, and evens out line breaks for plain-text boxes.
 */
#include "MessageLayout.h"

#include "Mllp.h"

namespace MessageLayout {

namespace {
constexpr QChar kCR(mllp::kCarriageReturn);
constexpr QChar kVT(mllp::kStartBlock);
constexpr QChar kFS(mllp::kEndBlock);
} // namespace

QString ShownPiece(const QString &piece)
{
    if (piece.contains(kVT))
        return QStringLiteral("<VT>") + QString(piece).remove(kVT) + QStringLiteral("<CR>");
    if (piece.contains(kFS))
        return QStringLiteral("<FS><CR>");
    return piece + QStringLiteral("<CR>");
}

QStringList Lines(const QString &source, const QString &message)
{
    if (message.isEmpty())
        return {};
    const QString lead = source + QLatin1Char(' ');
    if (!message.contains(kCR))
        return {lead + message};
    QStringList pieces = message.split(kCR);
    // The piece after the last CR goes: "A\rB\r" splits into "A", "B" and "", and only the first
    // two are shown.
    pieces.removeLast();
    for (QString &piece : pieces)
        piece = lead + ShownPiece(piece);
    return pieces;
}

QString BoxText(QString text)
{
    // CR LF must go first, else it would become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(kCR, QLatin1Char('\n'));
    return text;
}

} // namespace MessageLayout

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The MLLP framing of HL7 over TCP: a block is the start byte VT, the message, the end byte FS and
// a CR. The framing bytes are never part of a message: they are added on the way out and taken off
// on the way in; they are defined here only.
namespace mllp {

inline constexpr char kStartBlock = '\x0b';
inline constexpr char kEndBlock = '\x1c';
inline constexpr char kCarriageReturn = '\r';

// The message as a block: VT, the message, FS, CR.
QString frame(const QString &message);

struct Block {
    // The message: what lies between the block's VT and its FS, without NUL bytes and without any
    // further VT (a stray start byte inside a segment is dropped, the segment kept).
    QByteArray content;
    // What came before the block's VT: line ends between blocks, or bytes that belong to no block.
    QByteArray skipped;
};

// Takes the next complete block out of buf: everything up to its FS, and the CR after the FS when
// it has come (a CR that comes later is skipped in front of the next block). Returns nothing, and
// leaves buf as it is, while no FS has come. A block without a VT runs from the first byte that is
// not a line end.
std::optional<Block> nextBlock(QByteArray &buf);

// Whether bytes skipped in front of a block hold nothing but line ends (nothing was lost).
bool onlyLineEnds(const QByteArray &bytes);

} // namespace mllp

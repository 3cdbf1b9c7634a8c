#pragma once

#include <QString>
#include <QStringList>

// How the program's text boxes lay out a message: the activity window's DisplayMessage and the
// log viewer's AppendMessage show a message the same way, one line per segment with the framing
// bytes written out.
namespace MessageLayout {

// The lines of a message with its source, each the source, a blank and a piece: none for an
// empty message; the message as it stands when it holds no CR; else one line per piece that a CR
// ends, written by ShownPiece (the text after the last CR is not shown). Line feeds stay in.
QStringList Lines(const QString &source, const QString &message);

// A piece that a CR ended, as its line shows it: with the start byte anywhere "<VT>", the piece
// without its start bytes and "<CR>"; else with the end byte anywhere "<FS><CR>" alone; else the
// piece and "<CR>".
QString ShownPiece(const QString &piece);

// A box's text as a plain-text box holds it: CR LF, and a CR alone, become one line break.
QString BoxText(QString text);

} // namespace MessageLayout

// What the workstations send on the sockets: results on the listeners, answers to the orders on the
// client sockets. Every complete block is spooled (its apostrophes replaced) into the inbound folder
// for the result-file poll; a result block on a listener is acknowledged with AA once it is on disk.
//
// Nothing is buffered here: what has not made a complete block yet waits in the socket, and the
// next arrival looks again. A block is complete with its end byte FS; each block is taken on its
// own, so a block split across reads, or two blocks in one read, each give one file and one
// acknowledgement. Only the message between VT and FS is spooled, framed afresh: bytes in front
// of the VT belong to no message, and a peer's framing quirks never reach a stored field.
#include "frmMessageWindow.h"

#include "EngineNames.h"

#include "core/ConnectionError.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modFiles.h"
#include "hl7/Mllp.h"
#include "hl7/SegmentBuilders.h"

#include "platform/Ansi.h"
#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {
using namespace EngineNames;

// A peer that sends this much without an end byte is not sending HL7: its data is dropped and its
// connection closed, so that it cannot fill the memory. Results with embedded reports stay far below.
constexpr qint64 kMaxBlockBytes = 8 * 1024 * 1024;

using platform::Winsock;

// How the peer of a connection is named as sender and display source.
QString peerText(const Winsock &ws)
{
    return ws.RemoteHostIP() + QStringLiteral(" [") + QString::number(ws.RemotePort()) + QStringLiteral("]:");
}
} // namespace

void frmMessageWindow::wsResultPort_DataArrival(int index, qint64)
{
    // In file mode results come as files; what arrives on a listener stays unread.
    if (bolFileMode)
        return;
    Winsock *ws = ResultListener(index);
    // The handler that runs already for this socket takes what arrived in its yields.
    if (!ws || m_receiving.contains(ws))
        return;
    tmrGetRequests->stop();
    DisplayMessage(kSource, QStringLiteral("Analyzing the current data block for terminating characters..."));
    const QPointer<frmMessageWindow> self(this);
    TakeBlocks(index, true);
    if (Loaded(self))
        tmrGetRequests->start();
}

void frmMessageWindow::wsSocket_DataArrival(int index, qint64)
{
    Winsock *ws = ClientSocket(index);
    if (!ws || m_receiving.contains(ws))
        return;
    tmrGetRequests->stop();
    const QPointer<frmMessageWindow> self(this);
    TakeBlocks(index, false);
    if (Loaded(self))
        tmrGetRequests->start();
}

void frmMessageWindow::TakeBlocks(int index, bool listener)
{
    const QPointer<Winsock> ws(listener ? ResultListener(index) : ClientSocket(index));
    if (!ws)
        return;
    const QPointer<frmMessageWindow> self(this);
    Winsock *const key = ws.data();
    m_receiving.insert(key);
    const auto done = qScopeGuard([&] {
        if (self)
            m_receiving.remove(key);
    });
    const QString receiver = listener ? kQuorvel : QStringLiteral("QUORVEL via OUTBOUND PORT");
    try {
        // The acknowledgement's display yields: the window may go, or the socket close or go with
        // its row, before the next block is looked for.
        while (Loaded(self) && ws && ws->State() != Winsock::sckClosed) {
            QByteArray waiting = ws->PeekData();
            const qsizetype waited = waiting.size();
            const std::optional<mllp::Block> block = mllp::nextBlock(waiting);
            if (!block) {
                if (ws->State() == Winsock::sckClosing || ws->State() == Winsock::sckError) {
                    DropUnfinishedBlock(*ws, receiver, QStringLiteral("The connection ended before the end of the data block!"));
                } else if (waited > kMaxBlockBytes) {
                    DropUnfinishedBlock(*ws, receiver, QStringLiteral("No end of block after ")
                                                           + QString::number(kMaxBlockBytes)
                                                           + QStringLiteral(" bytes: the connection is closed!"));
                    ws->Close();
                }
                return;
            }
            ws->GetData(waited - waiting.size());
            if (!mllp::onlyLineEnds(block->skipped))
                ReportDiscarded(*ws, receiver, QStringLiteral("Data before the start of the block!"), block->skipped);
            QString message = platform::fromAnsi(block->content);
            message.replace(QLatin1Char('\''), QLatin1Char('`'));
            // A last segment that the FS ended is spooled ended by its CR, as every other one.
            if (!message.isEmpty() && !message.endsWith(QLatin1Char(mllp::kCarriageReturn)))
                message += QLatin1Char(mllp::kCarriageReturn);
            const QString spooled = mllp::frame(message);
            const QString sender = peerText(*ws);
            const QString port = QString::number(ws->RemotePort());
            const QString name = ExtractMsgCtrlID(message);
            // A block that is not on disk is not acknowledged: the workstation sends it again.
            if (WriteResultFile(spooled, name) && listener) {
                try {
                    SendACK(index, name);
                } catch (const std::exception &e) {
                    ReportCommunicationError(describe(e));
                }
            }
            WriteLog(sender, spooled, LogResult, port, receiver);
        }
    } catch (const std::exception &e) {
        ReportCommunicationError(describe(e));
    }
}

// The peer closed or the connection failed: the blocks it completed are taken, and what is left
// of an unfinished one is dropped (the running handler does both when it resumes).
void frmMessageWindow::wsSocket_Close(int index)
{
    if (Winsock *ws = ClientSocket(index); ws && !m_receiving.contains(ws))
        TakeBlocks(index, false);
}

void frmMessageWindow::wsResultPort_Close(int index)
{
    if (Winsock *ws = ResultListener(index); ws && !bolFileMode && !m_receiving.contains(ws))
        TakeBlocks(index, true);
}

// A connection that ends, or goes on sending without an end byte, leaves a block that can never be
// completed. It is not spooled (the result poll would store half a result) and it was not
// acknowledged; it is taken out of the socket, reported and kept in the error log.
void frmMessageWindow::DropUnfinishedBlock(Winsock &ws, const QString &receiver, const QString &reason)
{
    QByteArray rest;
    try {
        if (ws.BytesReceived() == 0 || ws.State() == Winsock::sckClosed)
            return;
        rest = ws.GetData();
    } catch (const std::exception &) {
        return;  // nothing readable is left
    }
    // Only line ends after the last block: nothing was lost.
    if (!mllp::onlyLineEnds(rest))
        ReportDiscarded(ws, receiver, reason, rest);
}

// Bytes that belong to no block are shown with how many they were and kept in the error log.
void frmMessageWindow::ReportDiscarded(const Winsock &ws, const QString &receiver, const QString &reason,
                                       const QByteArray &bytes)
{
    const QString sender = peerText(ws);
    const QString text = reason + QStringLiteral(" ") + QString::number(bytes.size()) + QStringLiteral(" bytes discarded.");
    DisplayMessage(sender, text);
    WriteLog(sender, text + QStringLiteral("\r\n") + platform::fromAnsi(bytes), LogError, QString::number(ws.RemotePort()),
             receiver);
}

QString frmMessageWindow::ExtractMsgCtrlID(const QString &message)
{
    // The first segment, ended by its CR or by the end of the message (the FS): neither is part of
    // a field, also when the control id is the segment's last field.
    const QStringList fields = message.left(message.indexOf(QLatin1Char(mllp::kCarriageReturn))).split(QLatin1Char('|'));
    return fields.size() >= 10 ? fields[9] : QString();
}

void frmMessageWindow::SendACK(int index, const QString &MsgCtrlID)
{
    // The header takes the block's id (an empty one draws a new id from the counter); both
    // segments end with CR in socket mode.
    const QString ack = mllp::frame(GetMSH(strMessageTypeACK, MsgCtrlID) + GetMSA(QStringLiteral("AA"), MsgCtrlID));
    const Winsock *client = ClientSocket(index);
    const QString source = QStringLiteral("QUORVEL [") + QString::number(client ? client->LocalPort() : 0)
                           + QStringLiteral("]: ");
    Winsock *ws = ResultListener(index);
    if (!ws)
        throw subscriptOutOfRange();
    ws->SendData(ack);
    WriteLog(kQuorvel, ack, LogGeneral, QString::number(ws->LocalPort()), ws->RemoteHostIP());
    DisplayMessage(source, ack);
}

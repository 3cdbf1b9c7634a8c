// What follows an order once it has left: the tag of an acknowledged order (and the removal of its
// copy once the database counts it received), the untagging the order poll asks for, and the
// rebuild and second delivery of a refused order.
#include "frmMessageWindow.h"
#include "EngineNames.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modFiles.h"
#include "hl7/Mllp.h"
#include "hl7/MessageDef.h"
#include "hl7/SegmentBuilders.h"

#include "platform/Connection.h"
#include "platform/Error.h"

#include <QTimer>

namespace {
using namespace EngineNames;
const QString kGetMsgCtrlID = QStringLiteral("Laboratory..Lab_Barcode_GetMsgCtrlID");
const QString kReceivedQuery = QStringLiteral(
    "SELECT Barcode, ReceivedByZEV FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?");

// The untagging waits this many ticks after the order poll started its timer.
constexpr qint16 kUntagTicks = 30;
} // namespace

// ---- Tagging ----

MessageDef::AcknowledgementActions frmMessageWindow::Acknowledgements()
{
    return {[](const QString &id) { Instance().TagOrder(id); }, [](const QString &id) { Instance().ResendOrder(id); }};
}

void frmMessageWindow::TagOrder(const QString &MsgCtrlID)
{
    platform::Connection &db = SQLConnection();
    db.Execute(kRequestNotice, {NoticeTag, MsgCtrlID, strLISId});
    // An untagging suspended in a yield holds a list read before this tag: the acknowledgement is
    // newer and its tag stays. Inside result storage only once the tag is committed.
    if (bolUntagRunning)
        AfterResultCommit([MsgCtrlID] {
            if (bolUntagRunning)
                m_taggedWhileUntagging.insert(MsgCtrlID);
        });
    platform::Recordset master = db.OpenRecordset(kReceivedQuery, {MsgCtrlID});
    if (!master.IsEOF() && column(master, "ReceivedByZEV") == QLatin1String("Y")) {
        // Inside result storage the tag belongs to its transaction: the copy goes only once the tag
        // is committed, so a rolled-back result file leaves both for its next pass.
        const QString barcode = column(master, "Barcode");
        AfterResultCommit([barcode] { DeleteRequestFile(barcode); });
    }
    master.Close();
}

void frmMessageWindow::UntagOrder(const QString &MsgCtrlID)
{
    SQLConnection().Execute(kRequestNotice, {NoticeUntag, MsgCtrlID, strLISId});
}

void frmMessageWindow::tmrUntagOrder_Timer()
{
    // A tick in the yields of the untagging itself starts no second one.
    if (bolUntagRunning)
        return;
    if (intUntagTicks < kUntagTicks) {
        ++intUntagTicks;
        return;
    }
    // Untags made inside an open result transaction would go with its rollback after the timer has
    // stopped: the untagging waits for a tick outside it.
    if (ResultTransactionOpen())
        return;
    bolUntagRunning = true;
    m_taggedWhileUntagging.clear();
    const QPointer<frmMessageWindow> self(this);
    try {
        platform::Recordset tagged = SQLConnection().OpenRecordset(kRequestNotice, {NoticeTagged});
        bool completed = true;
        for (; !tagged.IsEOF(); tagged.MoveNext()) {
            if (!Yield(self)) {
                completed = false;
                break;
            }
            const QString id = column(tagged, "ZEVMsgCtrlID");
            if (!m_taggedWhileUntagging.contains(id))
                UntagOrder(id);
        }
        tagged.Close();
        if (completed)
            tmrUntagOrder->stop();
    } catch (const std::exception &e) {
        // The timer stays on with its counter at the end: the next tick tries again.
        ReportCommunicationError(describe(e));
    }
    bolUntagRunning = false;
    m_taggedWhileUntagging.clear();
}

// ---- Resending ----

void frmMessageWindow::ResendOrder(const QString &MsgCtrlID)
{
    platform::Connection &db = SQLConnection();
    platform::Recordset sent = db.OpenRecordset(kGetMsgCtrlID, {MsgCtrlID});
    if (sent.IsEOF())
        return;
    platform::Recordset rows = db.OpenRecordset(kRequestNotice, {NoticeRequestRows, column(sent, "Barcode"), strLISId});
    if (rows.IsEOF())
        return;

    // The order travels with its own id, sex and request list, so an order-poll pass that this
    // resend interrupts still delivers and marks its own.
    Order order;
    QString obrText;
    int setId = 0;
    // One OBR per request row, a profile's row too; the OBRs see the order control of the last ORC
    // built before them.
    for (; !rows.IsEOF(); rows.MoveNext()) {
        const QString requestNum = column(rows, "RequestNum");
        QString specimenSource = kSpecimenSource;
        obrText += GetOBR(requestNum, QString::number(++setId), specimenSource, QString(), QString(), QString());
        order.arrRequestNum.append(requestNum);
    }
    rows.MoveFirst();
    const QString firstRequestNum = column(rows, "RequestNum");
    order.Barcode = column(rows, "Barcode");
    const QString msh = GetMSH(strMessageType, QString(), &order.MsgCtrlID);
    const QString pid = GetPID(firstRequestNum, &order.PatientSex);
    const QString orc = GetORC(firstRequestNum, order.Barcode, 0, 0);
    const QString segments = msh + pid + orc + obrText;
    order.LISId = strLISId;

    if (bolFileMode) {
        // In file mode the request file is the delivery: the resent order is written as the order
        // poll writes its orders, and one that cannot be written is not recorded as sent. The error
        // leaves the acknowledgement's result file for a later pass, which resends again.
        order.Message = segments + QStringLiteral("\r\n");
        if (!WriteRequestFile(order.Message, order.Barcode))
            throw platform::Error(platform::err::FileIO,
                                  QStringLiteral("The refused order ") + order.Barcode
                                      + QStringLiteral(" could not be written again."));
    } else {
        order.Message = mllp::frame(segments);
    }
    SendOrder(order);
    db.Execute(kRequestNotice, {NoticeNotSent, order.Barcode});
    rows.Close();
    sent.Close();
}

// The order road of the activity window: the order poll, which builds one order message per
// pending barcode (or forwards the nurse stations' point-of-care orders), and the delivery that
// sends the order, records its message control id and marks its requests.
#include "frmMessageWindow.h"

#include "EngineNames.h"
#include "WorkstationConnection.h"

#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modFiles.h"
#include "core/modMain.h"
#include "hl7/MessageDef.h"
#include "hl7/Mllp.h"
#include "hl7/SegmentBuilders.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Winsock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <optional>

namespace {
using namespace EngineNames;
const QString kHost = QStringLiteral("HOST");
const QString kGetProfileExams = QStringLiteral("Laboratory..Lab_Barcode_GetProfileExams");
const QString kSaveMsgCtrlID = QStringLiteral("Laboratory..Lab_Barcode_SaveMsgCtrlID");
const QString kGlucoseLISId = QStringLiteral("GLUC-POCT");
const QString kPassErrorSuffix = QStringLiteral("Sa Timer ng Requests, kaya naman.");
const QString kCR = QStringLiteral("\r");

bool isNurseOrder(const frmMessageWindow::Order &order) { return order.LISId == kGlucoseLISId; }

// Each request of the order once: sent (14, with the LIS id) or handled without being sent (4).
// Only the database is used here, so the marks of a message already delivered are completed also
// when the window is unloaded in one of the yields.
void MarkRequests(const frmMessageWindow::Order &order, bool sent)
{
    for (const QString &requestNum : order.arrRequestNum) {
        QCoreApplication::processEvents();
        if (sent)
            SQLConnection().Execute(kRequestNotice, {NoticeSent, requestNum, order.LISId});
        else
            SQLConnection().Execute(kRequestNotice, {NoticeNotSent, requestNum});
    }
}
} // namespace

bool frmMessageWindow::Loaded(const QPointer<frmMessageWindow> &window) { return window && !window->m_unloading; }

bool frmMessageWindow::Yield(const QPointer<frmMessageWindow> &window)
{
    QCoreApplication::processEvents();
    return Loaded(window);
}

// ---- The order poll ----

void frmMessageWindow::tmrGetRequests_Timer()
{
    // A tick while a pass runs (the socket handlers switch the timer on again in its yields) starts
    // no second pass; nor does a tick while result storage holds its transaction open, whose
    // rollback would take this pass's marks with it.
    if (bolOrderPassRunning || ResultTransactionOpen())
        return;
    bolOrderPassRunning = true;
    const QPointer<frmMessageWindow> self(this);
    bool completed = false;
    try {
        completed = OrderPass(self);
    } catch (const std::exception &e) {
        ReportCommunicationError(describe(e), kPassErrorSuffix);
    }
    bolOrderPassRunning = false;
    // After an error the timer stays off and Disconnect and Exit stay greyed until another part
    // switches them on; an unloaded window is left alone.
    if (completed && Loaded(self)) {
        EnableDisconnectExit(true);
        tmrGetRequests->start();
    }
}

bool frmMessageWindow::OrderPass(const QPointer<frmMessageWindow> &self)
{
    tmrGetRequests->stop();
    EnableDisconnectExit(false);

    if (strLISId == kGlucoseLISId) {
        platform::Recordset orders =
            SQLConnection().OpenRecordset(kRequestNotice, {NoticeNurseOrders, QString(), strLISId});
        for (; !orders.IsEOF(); orders.MoveNext()) {
            if (!Yield(self))
                return false;
            Order order;
            // The stored segments come without their terminators.
            order.Message = column(orders, "Hl7MSH") + kCR + column(orders, "Hl7EVN") + kCR + column(orders, "Hl7PID")
                            + kCR + column(orders, "Hl7PV1") + kCR + QStringLiteral("\r\n");
            order.Barcode = column(orders, "RefNo");
            order.LISId = strLISId;
            DeliverOrder(order);
        }
        return true;
    }

    platform::Recordset pending =
        SQLConnection().OpenRecordset(kRequestNotice, {NoticePendingBarcodes, QString(), strLISId});
    for (; !pending.IsEOF(); pending.MoveNext()) {
        if (!Yield(self))
            return false;
        if (!OrderBarcode(column(pending, "Barcode"), self))
            return false;
    }
    return true;
}

// Builds and delivers the order of one pending barcode. False when the window was unloaded.
bool frmMessageWindow::OrderBarcode(const QString &barcode, const QPointer<frmMessageWindow> &self)
{
    platform::Recordset rows = SQLConnection().OpenRecordset(kRequestNotice, {NoticeRequestRows, barcode, strLISId});
    if (rows.RecordCount() <= 0)
        return true;

    QStringList arrRequestNum;
    QString obrText, nteText, testList;
    int obrCount = 0;

    // One OBR (with its ORC and NTE) and one element of the test list; the OBRs of a message are
    // numbered in the order they are built.
    const auto addOBR = [&](const QString &requestNum, const QString &placerOrdNum, const QString &examCode,
                            const QString &lisCode, const QString &testCode, const QString &testName) {
        const QString setId = QString::number(obrCount + 1);
        const QString orc = GetORC(requestNum, placerOrdNum, 0, 0);
        QString specimenSource = kSpecimenSource;
        const QString obr = GetOBR(requestNum, setId, specimenSource, examCode, QString(), lisCode);
        if (bolMultiORC)
            obrText += orc;
        obrText += obr;
        if (bolUseNTE)
            nteText += GetNTE(requestNum, setId);
        testList += testCode + QLatin1Char('^') + testName + QLatin1Char('~');
        ++obrCount;
    };

    // First sweep: every request row, whatever its status, gets its OBRs and its request number.
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        if (!Yield(self))
            return false;
        const QString requestNum = column(rows, "RequestNum");
        const QString rowBarcode = column(rows, "Barcode");
        const QString itemId = column(rows, "ItemID");
        const QString examName = column(rows, "InstrumentExamName");
        if (column(rows, "Profile") == QLatin1String("1")) {
            platform::Recordset members = SQLConnection().OpenRecordset(kGetProfileExams, {itemId, strLISId});
            for (; !members.IsEOF(); members.MoveNext()) {
                if (!Yield(self))
                    return false;
                const QString memberId = column(members, "ItemID");
                const QString memberName = column(members, "InstrumentExamName");
                addOBR(requestNum, rowBarcode, memberId + QLatin1Char('^') + memberName, memberName,
                       bolUseLISCode ? memberName : memberId, bolUseLISCode ? memberName : examName);
            }
        } else {
            addOBR(requestNum, rowBarcode, QString(), itemId + QLatin1Char('^') + examName,
                   bolUseLISCode ? examName : itemId, examName);
        }
        arrRequestNum.append(requestNum);
    }

    // One OBR that lists every test, under the first row; the NTEs built so far stay.
    if (bolMultiOrder) {
        rows.MoveFirst();
        const QString firstRequestNum = column(rows, "RequestNum");
        QString specimenSource = kSpecimenSource;
        obrText = GetOBR(firstRequestNum, QStringLiteral("1"), specimenSource, QString(),
                         testList.left(testList.size() - 1), QString());
        if (bolUseNTE)
            nteText += GetNTE(firstRequestNum, QStringLiteral("1"));
    }

    // Second sweep: each row whose status asks for it builds the message; the last build is delivered.
    std::optional<Order> built;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        if (!Yield(self))
            return false;
        const QString status = column(rows, "ZEVCommStat");
        const bool untag = status == QLatin1String("X") || status == QLatin1String("R") || status == QLatin1String("M");
        if (!untag && status != QLatin1String("V"))
            continue;
        const QString requestNum = column(rows, "RequestNum");
        Order order;
        order.Barcode = column(rows, "Barcode");
        const QString evn = GetEVN();
        const QString pv1 = GetPV1(requestNum);
        const QString spm = GetSPM(requestNum);
        const QString orc = GetORC(requestNum, order.Barcode, 0, 0);
        const QString msh = GetMSH(strMessageType, QString(), &order.MsgCtrlID);
        const QString pid = GetPID(requestNum, &order.PatientSex);

        QString segments = msh;
        if (bolSendEVN)
            segments += evn;
        segments += pid;
        if (bolSendPV1)
            segments += pv1;
        if (bolSendSPM)
            segments += spm;
        if (!bolMultiORC)
            segments += orc;
        segments += obrText;
        // The notes go into files only: a framed order carries none.
        order.Message = bolFileMode ? segments + nteText + QStringLiteral("\r\n")
                                    : mllp::frame(segments);
        order.arrRequestNum = arrRequestNum;
        order.LISId = strLISId;
        built = std::move(order);

        if (untag && !tmrUntagOrder->isActive()) {
            intUntagTicks = 0;
            tmrUntagOrder->start();
        }
    }
    if (built)
        DeliverOrder(*built);
    return true;
}

// Writes the request file and hands the order to SendOrder. Where the file is the delivery (file
// mode, and nurse orders in either mode) an order whose file could not be written is not recorded,
// tagged or marked, so the database offers it again; in socket mode the file is only a copy.
void frmMessageWindow::DeliverOrder(const Order &order)
{
    // In socket mode a request file goes to the program's folder when the request folder is
    // missing; there a nurse order's file, its only delivery, would reach no one.
    if (isNurseOrder(order) && !bolFileMode && !QFileInfo(strRequestDir).isDir()) {
        ReportCommunicationError(QStringLiteral("Error Generating HL7 File: ") + FileError(ENOENT).description());
        return;
    }
    const bool written = WriteRequestFile(order.Message, order.Barcode);
    if (!written && (bolFileMode || isNurseOrder(order)))
        return;
    SendOrder(order);
}

// ---- The delivery ----

void frmMessageWindow::SendOrder(const Order &order)
{
    const QPointer<frmMessageWindow> self(this);
    try {
        // A nurse order's file is its delivery in both modes: its message is not framed for a
        // socket, and it has no patient sex, control id or request list of its own to send under.
        if (isNurseOrder(order)) {
            SQLConnection().Execute(kRequestNotice, {NoticeNurseOrderWritten, order.Barcode});
            DisplayMessage(QString(), order.Message);
            WriteLog(kQuorvel, order.Message, LogRequest, kHost, kHost);
            return;
        }

        // An order of a patient of unknown sex is not sent: its requests are marked as handled.
        const bool send = order.PatientSex != QLatin1String("U");

        if (bolFileMode) {
            if (send) {
                SQLConnection().Execute(kSaveMsgCtrlID, {order.MsgCtrlID, order.Barcode, order.LISId});
                TagOrder(order.MsgCtrlID);
            }
            MarkRequests(order, send);
            if (send) {
                if (Loaded(self))
                    DisplayMessage(QStringLiteral("QUORVEL :"), order.Message);
                WriteLog(kQuorvel, order.Message, LogRequest, kHost, kHost);
            }
            return;
        }

        if (intDeliveryRows == 0)
            throw subscriptOutOfRange();
        for (int i = 0; i < intDeliveryRows; ++i) {
            if (!Yield(self))
                return;
            // A row that is gone (the window was loaded again since) counts as closed.
            const WorkstationConnection *w = Workstation(i);
            if (!w || !w->Selected)
                continue;
            platform::Winsock *ws = w->wsSocket;
            if (!ws || ws->State() == platform::Winsock::sckClosed)
                continue;
            const QString port = QString::number(ws->RemotePort());
            if (send) {
                ws->SendData(order.Message);
                WriteLog(kQuorvel, order.Message, LogRequest, port, ws->RemoteHost());
                SQLConnection().Execute(kSaveMsgCtrlID, {order.MsgCtrlID, order.Barcode, order.LISId});
            }
            MarkRequests(order, send);
            if (send && Loaded(self))
                DisplayMessage(portSource(ws->RemotePort()), order.Message);
        }
    } catch (const std::exception &e) {
        ReportCommunicationError(describe(e));
    }
}

// Result storage: one inbound message applied to the database in one transaction.
#include "MessageDef.h"

#include "core/ActivityWindow.h"
#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramName.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"

#include "Mllp.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/VbText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace {

const QString kGlucoseLISId = QStringLiteral("GLUC-POCT");

bool resultTransactionOpen = false;
std::vector<std::function<void()>> afterCommit;

// Keeps ResultTransactionOpen() true from the begin of the transaction to its end, whichever way
// it ends; what waited for the commit is dropped unless the commit took it.
class OpenResultTransaction {
public:
    OpenResultTransaction() { resultTransactionOpen = true; }
    ~OpenResultTransaction()
    {
        resultTransactionOpen = false;
        afterCommit.clear();
    }
    OpenResultTransaction(const OpenResultTransaction &) = delete;
    OpenResultTransaction &operator=(const OpenResultTransaction &) = delete;
};

// OBR-2 as the note procedure takes it, at least eight digits with leading zeros. A sample id
// that is not made of digits goes unchanged rather than failing the whole message.
QString sampleIdOf8(const QString &placerOrderNumber)
{
    const QString digits = vb::Trim(placerOrderNumber);
    if (digits.isEmpty())
        return placerOrderNumber;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return placerOrderNumber;
    return digits.rightJustified(8, QLatin1Char('0'));
}

const QString &notBlankOr(const QString &value, const QString &fallback)
{
    return vb::Trim(value).isEmpty() ? fallback : value;
}

// The first row's column, "" when there is no row.
QString firstRowText(const QString &procedure, const QVariantList &args, const QString &column)
{
    platform::Recordset rs = SQLConnection().OpenRecordset(procedure, args);
    QString text = rs.RecordCount() >= 1 ? rs.Text(column) : QString();
    rs.Close();
    return text;
}

} // namespace

bool ResultTransactionOpen() { return resultTransactionOpen; }

void AfterResultCommit(std::function<void()> action)
{
    if (resultTransactionOpen)
        afterCommit.push_back(std::move(action));
    else
        action();
}

QStringList MessageDef::SegmentLines(const QString &LISData)
{
    return QString(LISData).replace(QLatin1Char(mllp::kEndBlock), QLatin1Char('\r')).split(QLatin1Char('\r'));
}

bool MessageDef::HandleInput(const QString &LISData, const AcknowledgementActions &acknowledgements)
{
    if (strLISId == kGlucoseLISId)
        return HandleInputPOCT(LISData, acknowledgements);
    return ApplyMessage(LISData, ResultMode::Laboratory, acknowledgements);
}

bool MessageDef::HandleInputPOCT(const QString &LISData, const AcknowledgementActions &acknowledgements)
{
    return ApplyMessage(LISData, ResultMode::Glucose, acknowledgements);
}

bool MessageDef::ApplyMessage(const QString &LISData, ResultMode mode, const AcknowledgementActions &acknowledgements)
{
    // A message stored in a yield of another one would share its transaction on the one
    // connection: its commit would take the other's lines along half applied, and its end would
    // drop what waits for the other's commit. It waits for the next pass.
    if (resultTransactionOpen) {
        const QString text = QStringLiteral("A result is being stored already: this one is stored at the next pass.");
        MessageWindow().DisplayMessage(ProgramName::kSource, text);
        WriteErrorLog(text);
        return false;
    }
    const QStringList lines = SegmentLines(LISData);
    m_received = {};
    m_reported = {};
    QPointer<platform::Connection> connection;
    bool began = false;
    // A reconnection that runs in a yield reopens the connection, or replaces the operator object
    // and with it the connection the calls go to, and the transaction with the lines stored so far
    // is gone: going on would store the rest outside it and report it all applied.
    const auto requireTransaction = [&] {
        if (!connection || !connection->InTransaction() || connection != &SQLConnection())
            throw platform::Error(platform::err::ConnectionClosed,
                                  QStringLiteral("The connection was reset while the result was being stored."));
    };
    QString failure;
    try {
        connection = &SQLConnection();
        connection->BeginTrans();
        began = true;
        const OpenResultTransaction open;
        // A text without any segment end (CR or FS) is not a message: it is taken as applied with
        // nothing stored.
        if (lines.size() > 1) {
            QString orcNotes, obrNotes;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QCoreApplication::processEvents();
                requireTransaction();
                if (!Is_Valid_Line(lines[i]))
                    continue;
                getSegment(Remove_VT(lines[i]));
                switch (m_segmentType) {
                case segMSA: {
                    const QString code = m_records[segMSA][1];
                    const QString msgCtrlId = m_records[segMSA][2];
                    if (code == QLatin1String("AE") || code == QLatin1String("CE"))
                        acknowledgements.ResendOrder(msgCtrlId);
                    else if (code == QLatin1String("AA") || code == QLatin1String("CA"))
                        acknowledgements.TagOrder(msgCtrlId);
                    break;
                }
                case segNTE: SaveNote(); break;
                case segORC:
                    if (mode == ResultMode::Laboratory)
                        orcNotes = CollectNotes(lines, i + 1);
                    break;
                case segOBR:
                    if (mode == ResultMode::Laboratory)
                        obrNotes = CollectNotes(lines, i + 1);
                    break;
                case segOBX:
                    if (mode == ResultMode::Laboratory)
                        SaveResult(lines, i, orcNotes, obrNotes);
                    else
                        SaveGlucoseResult(lines, i);
                    break;
                default: break;
                }
            }
        }
        requireTransaction();
        connection->CommitTrans();
        // The message is applied: what waited for the commit runs now, outside the transaction,
        // and its failures are its own (the file must not be stored a second time).
        resultTransactionOpen = false;
        std::vector<std::function<void()>> committed;
        committed.swap(afterCommit);
        for (const auto &action : committed) {
            try {
                action();
            } catch (const platform::Error &e) {
                ReportCommunicationError(e.description());
            }
        }
        return true;
    } catch (const std::exception &e) {
        failure = platform::describe(e);
    }
    if (began && connection && connection->InTransaction()) {
        try {
            connection->RollbackTrans();
        } catch (const platform::Error &) {
            // The connection is gone and its transaction with it; the first error is the one to report.
        }
    }
    ReportCommunicationError(failure);
    return false;
}

// The NTE lines from line `from` on parsed into NTERecord in turn; their comments that are not
// blank, joined by CR LF.
QString MessageDef::CollectNotes(const QStringList &lines, qsizetype from)
{
    QString notes;
    for (qsizetype k = from; k < lines.size() && Is_Valid_Line(lines[k]) && m_segmentType == segNTE; ++k) {
        getSegment(Remove_VT(lines[k]));
        const QString &comment = m_records[segNTE][3];
        if (vb::Trim(comment).isEmpty())
            continue;
        if (!notes.isEmpty())
            notes += QLatin1String("\r\n");
        notes += comment;
    }
    return notes;
}

// A note belongs to the last OBX when it carries that OBX's set id, else to the order's test.
void MessageDef::SaveNote()
{
    const Record &nte = m_records[segNTE];
    const Record &obx = m_records[segOBX];
    const Record &obr = m_records[segOBR];
    const QString &code = nte[1] == obx[obxSetId] ? obx[obxTestCode] : obr[44];
    SQLConnection().Execute(QStringLiteral("Laboratory..Lab_Barcode_SaveInsFlag"),
                            {strLISId, sampleIdOf8(obr[2]), code, nte[3]});
}

void MessageDef::SaveResult(const QStringList &lines, qsizetype i, const QString &orcNotes, const QString &obrNotes)
{
    Record &obx = m_records[segOBX];
    Record &obr = m_records[segOBR];
    const Record &pid = m_records[segPID];
    const Record &orc = m_records[segORC];
    const Record &nte = m_records[segNTE];
    const Record &msh = m_records[segMSH];

    const QString analysed = formatDT(obx[obxAnalysisDT], 3);
    const QString observed = formatDT(obx[obxObservationDT], 3);

    QString patientName;
    if (!pid[6].isEmpty() || !pid[5].isEmpty()) {
        patientName = pid[5] + QLatin1String(", ") + pid[6];
        if (!pid[7].isEmpty())
            patientName += QLatin1Char(' ') + pid[7];
    }

    QString examName = firstRowText(QStringLiteral("Laboratory..Lab_Barcode_GetInstrumentExamName"),
                                    {obx[obxTestCode], strLISId}, QStringLiteral("InstrumentExamName"));
    if (examName.isEmpty())
        examName = obx[obxTestCode];
    const QString refNum =
        firstRowText(QStringLiteral("Laboratory..Lab_Barcode_GetChargeSlip"), {obr[2], obr[44]}, QStringLiteral("RefNum"));

    Clear_NTE();
    const QString obxNotes = CollectNotes(lines, i + 1);

    const QString &received = FormatOnce(m_received, obr[14]);
    const QString &reported = FormatOnce(m_reported, obr[22]);

    SQLConnection().Execute(QStringLiteral("Laboratory..sp_InstrumentSaveDLHemaResult"),
                            {
                                strLISId,                                     // 1
                                vb::Trim(patientName),                        // 2
                                obr[2],                                       // 3 placer order number
                                analysed,                                     // 4 OBX-19
                                examName,                                     // 5
                                obx[obxValue],                                // 6
                                obx[obxUnits],                                // 7
                                QString(),                                    // 8
                                QString(),                                    // 9
                                QStringLiteral("0"),                          // 10
                                obx[obxAbnormalFlags],                        // 11 OBX-8
                                obx[obxProbability],                          // 12 OBX-9
                                obx[obxNature],                               // 13 OBX-10
                                refNum,                                       // 14
                                strEmployeeCode,                              // 15
                                QString(),                                    // 16
                                orc[11],                                      // 17 verified by
                                orc[13],                                      // 18 enterer's location
                                received,                                     // 19 OBR-14
                                reported,                                     // 20 OBR-22
                                notBlankOr(nte[3], obx[obxAbnormalFlags]),    // 21
                                obx[obxRangeHigh],                            // 22
                                obx[obxRangeText],                            // 23
                                obx[obxRangeLow],                             // 24
                                obx[obxTestCode],                             // 25
                                obx[obxSetId],                                // 26
                                QString(),                                    // 27
                                obr[44],                                      // 28 OBR-4 code
                                notBlankOr(obx[obxObserver], obr[34]),        // 29 observer, else technician
                                obrNotes,                                     // 30
                                obxNotes,                                     // 31
                                orcNotes,                                     // 32
                                observed,                                     // 33 OBX-14
                                msh[2],                                       // 34 MSH-3
                                obr[1],                                       // 35
                                received,                                     // 36
                                reported,                                     // 37
                                obr[32],                                      // 38 principal result interpreter
                            });
    Clear_NTE();
}

const QString &MessageDef::FormatOnce(FormattedStamp &kept, QString &stamp)
{
    if (stamp.isEmpty() || stamp != kept.stamp) {
        kept.text = formatDT(stamp, 3);
        kept.stamp = stamp;
    }
    return kept.text;
}

// Only the glucose reading, set id "10", is stored; the notes after it are read for its comment.
void MessageDef::SaveGlucoseResult(const QStringList &lines, qsizetype i)
{
    Clear_NTE();
    CollectNotes(lines, i + 1);
    const Record &obx = m_records[segOBX];
    const Record &obr = m_records[segOBR];
    if (obx[obxSetId] == QLatin1String("10")) {
        SQLConnection().Execute(QStringLiteral("STATION..Nurse_SaveGlucoseResult"),
                                {m_records[segPID][3], obr[2], obx[obxValue], obx[obxUnits], obx[obxSetId],
                                 obx[obxRangeLow], notBlankOr(obx[obxObserver], obr[34]),
                                 notBlankOr(m_records[segNTE][3], obx[obxAbnormalFlags])});
    }
    Clear_NTE();
}

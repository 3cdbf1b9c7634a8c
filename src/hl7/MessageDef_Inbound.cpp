// The message class's inbound side: line recognition, the segment records, the framing tests and
// the time-stamp formatter.
#include "MessageDef.h"
#include "Mllp.h"

#include "core/CurrentUser.h"
#include "core/ServerClock.h"

#include "platform/Connection.h"
#include "platform/VbText.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace {

constexpr QChar kVT(mllp::kStartBlock);
constexpr QChar kFS(mllp::kEndBlock);

struct SegmentInfo {
    QLatin1StringView id;
    int fields;
};

// In the class's order, with the number of fields each record keeps (the id included).
constexpr SegmentInfo kSegments[MessageDef::SegmentTypeCount] = {
    {QLatin1StringView("MSH"), 19}, {QLatin1StringView("MSA"), 7},  {QLatin1StringView("NTE"), 4},
    {QLatin1StringView("PID"), 35}, {QLatin1StringView("PCD"), 5},  {QLatin1StringView("PV1"), 10},
    {QLatin1StringView("ORC"), 20}, {QLatin1StringView("OBR"), 45}, {QLatin1StringView("TCD"), 10},
    {QLatin1StringView("OBX"), 22}, {QLatin1StringView("EQU"), 6},  {QLatin1StringView("SAC"), 39},
};

// Component n (from 0) of a field, "" when it has no such component.
QString component(const QString &field, qsizetype n)
{
    if (n == 0) {
        const qsizetype caret = field.indexOf(QLatin1Char('^'));
        return caret < 0 ? field : field.left(caret);
    }
    return field.split(QLatin1Char('^')).value(n);
}

// A value whose first character beside blanks is "." gets a "0" in front, its blanks kept.
QString withLeadingZero(const QString &value)
{
    return vb::Left(vb::Trim(value), 1) == QLatin1String(".") ? QLatin1Char('0') + value : value;
}

// The tests listed by the laboratory keep the second component of their value.
bool IsSeroExam(const QString &testCode)
{
    platform::Recordset rs =
        SQLConnection().OpenRecordset(QStringLiteral("Laboratory..Lab_Quorvel_CheckSero"), {testCode});
    const bool listed = rs.RecordCount() >= 1;
    rs.Close();
    return listed;
}

// A part of a stamp that is one or two ASCII digits (four for the year), as a number; -1 otherwise.
int stampNumber(const QString &part, qsizetype minDigits, qsizetype maxDigits)
{
    if (part.size() < minDigits || part.size() > maxDigits)
        return -1;
    int n = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The stamp's time read as far as it is valid: an hour, minute or second that is missing or out of
// range ends the reading and the rest is zero.
QTime stampTime(const QString &hour, const QString &minute, const QString &second)
{
    const int h = stampNumber(hour, 1, 2);
    if (h < 0 || h > 23)
        return QTime(0, 0);
    const int m = stampNumber(minute, 1, 2);
    if (m < 0 || m > 59)
        return QTime(h, 0);
    const int s = stampNumber(second, 1, 2);
    return QTime(h, m, s < 0 || s > 59 ? 0 : s);
}

} // namespace

bool MessageDef::Valid_Segment(QString msg)
{
    for (int t = 0; t < SegmentTypeCount; ++t) {
        if (msg == kSegments[t].id) {
            strSegmentId = std::move(msg);
            m_segmentType = t;
            return true;
        }
    }
    return false;
}

bool MessageDef::Is_Valid_Line(const QString &msg) { return Valid_Segment(vb::Left(Remove_VT(msg), 3)); }

bool MessageDef::getSegment(const QString &msg)
{
    if (m_segmentType < 0)
        return false;
    const auto type = static_cast<SegmentType>(m_segmentType);
    Record parsed;
    switch (type) {
    case segPID: Parse_PID(msg, parsed); break;
    case segOBR: Parse_OBR(msg, parsed); break;
    case segOBX: Parse_OBX(msg, parsed); break;
    default: Parse_Fields(msg, type, parsed); break;
    }
    Record &record = m_records[type];
    for (int k = 0; k < kMaxFields; ++k)
        record[k] = std::move(parsed[k]);
    bool *const flags[SegmentTypeCount] = {&bolHasMSH, &bolHasMSA, &bolHasNTE, &bolHasPID, &bolHasPCD, &bolHasPV1,
                                           &bolHasORC, &bolHasOBR, &bolHasTCD, &bolHasOBX, &bolHasEQU, &bolHasSAC};
    *flags[type] = true;
    return true;
}

bool MessageDef::ValidData(const QString &msg) { return Is_Valid_Line(msg) && getSegment(Remove_VT(msg)); }

bool MessageDef::Has_VT(const QString &msg) const { return msg.contains(kVT); }

bool MessageDef::Has_FS(const QString &msg) const { return msg.contains(kFS); }

// A start byte is framing wherever it stands: one inside a segment is dropped, the segment kept.
QString MessageDef::Remove_VT(const QString &msg) const { return Has_VT(msg) ? QString(msg).remove(kVT) : msg; }

void MessageDef::InitSegDetectors()
{
    bolHasMSH = bolHasMSA = bolHasNTE = bolHasPID = bolHasPCD = bolHasPV1 = false;
    bolHasORC = bolHasOBR = bolHasTCD = bolHasOBX = bolHasEQU = bolHasSAC = false;
}

void MessageDef::Clear_NTE()
{
    for (QString &field : m_records[segNTE])
        field.clear();
}

const QString &MessageDef::Field(SegmentType type, int k) const
{
    static const QString none;
    return k >= 0 && k < kSegments[type].fields ? m_records[type][k] : none;
}

int MessageDef::FieldCount(SegmentType type) { return kSegments[type].fields; }

// Element k of the line split on "|" goes to field k, as far as the record reaches.
void MessageDef::Parse_Fields(const QString &msg, SegmentType type, Record &out)
{
    const QStringList elements = msg.split(QLatin1Char('|'));
    const qsizetype n = qMin<qsizetype>(elements.size(), kSegments[type].fields);
    for (qsizetype k = 0; k < n; ++k)
        out[k] = elements[k];
}

void MessageDef::Parse_PID(const QString &msg, Record &out)
{
    const QStringList e = msg.split(QLatin1Char('|'));
    for (qsizetype k = 0; k <= 4 && k < e.size(); ++k)
        out[k] = e[k];
    const QStringList name = e.value(5).split(QLatin1Char('^'));
    for (qsizetype c = 0; c < 5; ++c)
        out[5 + c] = name.value(c);
    for (qsizetype k = 6; k <= 30 && k < e.size(); ++k)
        out[k + 4] = e[k];
}

void MessageDef::Parse_OBR(const QString &msg, Record &out)
{
    Parse_Fields(msg, segOBR, out);
    out[44] = component(out[4], 0);
}

void MessageDef::Parse_OBX(const QString &msg, Record &out)
{
    const QStringList e = msg.split(QLatin1Char('|'));
    out[obxId] = e.value(0);
    out[obxSetId] = e.value(1);
    out[obxValueType] = e.value(2);
    // The code comes first: the value rule asks about the code of the same line.
    out[obxTestCode] = component(e.value(3), 0);
    out[obxSubId] = e.value(4);

    const QString value = e.value(5);
    if (value.contains(QLatin1Char('^'))) {
        const QStringList parts = value.split(QLatin1Char('^'));
        out[obxValue] = withLeadingZero(parts[0]);
        if (IsSeroExam(out[obxTestCode]))
            out[obxValue] += QLatin1Char('^') + parts[1];
    } else {
        out[obxValue] = withLeadingZero(value);
    }

    out[obxUnits] = e.value(6).replace(QLatin1String("\\S\\"), QLatin1String("^"));
    const QStringList range = e.value(7).split(QLatin1Char('^'));
    out[obxRangeLow] = range.value(0);
    out[obxRangeHigh] = range.value(1);
    out[obxRangeText] = range.value(2);
    for (int k = 8; k <= 15; ++k)
        out[obxAbnormalFlags + k - 8] = e.value(k);
    out[obxObserver] = component(e.value(16), 0);
    for (int k = 17; k <= 19; ++k)
        out[obxMethod + k - 17] = e.value(k);
}

QString MessageDef::formatDT(QString &DTstr, qint16 myDTdef)
{
    if (DTstr.isEmpty())
        DTstr = GetServerDateTime(0);
    QString second = vb::Mid(DTstr, 13, 2);
    if (second.isEmpty())
        second = QStringLiteral("00");

    // A stamp that is no valid date gives the empty text rather than an error: an error would
    // leave its result file failing on every pass for ever.
    const int year = stampNumber(vb::Mid(DTstr, 1, 4), 4, 4);
    const int month = stampNumber(vb::Mid(DTstr, 5, 2), 1, 2);
    const int day = stampNumber(vb::Mid(DTstr, 7, 2), 1, 2);
    const QDate date(year, month, day);
    if (year < 0 || month < 0 || day < 0 || !date.isValid())
        return {};
    const QTime time = stampTime(vb::Mid(DTstr, 9, 2), vb::Mid(DTstr, 11, 2), second);

    // Month names and the AM/PM designator are the system's English ones (the C locale's).
    const QDateTime at(date, time, Qt::UTC);  // a wall-clock text: no daylight-saving shift
    switch (myDTdef) {
    case 1: return at.toString(QStringLiteral("MMMM dd, yyyy"));
    case 2: return at.toString(QStringLiteral("h:mm:ss AP"));
    case 3: return at.toString(QStringLiteral("MMMM dd, yyyy h:mm:ss AP"));
    case 4: return at.toString(QStringLiteral("M/d/yyyy h:mm AP"));
    default: return {};
    }
}

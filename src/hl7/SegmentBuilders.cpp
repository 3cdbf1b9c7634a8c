/*
 * Builds the text of single HL7 segments from the patient-info row of a request, the program
 * settings and the arguments. A builder reads its row, copies the cleaned values out, closes the
 * row and hands the values to the matching Create function of objMessageDef(). GetORC leaves its
 * order control and status in globals from which GetOBR derives the specimen action code, so
 * GetORC has to run before GetOBR for the same order. A platform error in most builders is
 * reported and ends the program; GetOBR passes it on to its caller with its own name in front.
 */
#include "SegmentBuilders.h"

#include "FormulaHook.h"
#include "MessageDef.h"
#include "Mllp.h"

#include "core/ActivityWindow.h"
#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramName.h"
#include "core/ProgramSettings.h"
#include "core/ServerClock.h"
#include "core/modMain.h"

#include "platform/Connection.h"
#include "platform/EndProgram.h"
#include "platform/Error.h"
#include "platform/VbText.h"
#include "platform/vbscript/ScriptControl.h"

#include <QDateTime>
#include <QLocale>

// State that outlives a call: GetMSH writes the control id, GetPID the sex, and GetORC the last
// two. A later call overwrites them, so they are to be read before the next message or order is
// built.
QString strMsgCtrlID;
QString strPatientSex;
QString strLastOrderControl;
QString strLastOrderStatus;

namespace {

const QString kGetPatientInfo = QStringLiteral("Laboratory..Lab_Barcode_GetPatientInfo");
const QString kTimeForm = QStringLiteral("yyyyMMddHHmmss");
const QString kDateForm = QStringLiteral("yyyyMMdd");

// The comparison is exact, case included; an id that matches none of the literals below takes the
// general branch.
bool lisIs(const char *id) { return strLISId == QLatin1String(id); }
// A setting made of blanks counts as no formula, and the built-in rule applies.
bool hasFormula(const QString &setting) { return !vb::Trim(setting).isEmpty(); }

// A date held as text, in the forms the laboratory databases and the general date form write.
QDateTime dateFromText(const QString &text)
{
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (at.isValid())
        return at;
    // Tried in turn after the ISO form; the whole text has to match, so a date form does not
    // accept a text with a time. Slashed dates are read month first: "3/4/2024" is 4 March.
    static const char *const forms[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                                        "M/d/yyyy h:mm:ss AP",     "M/d/yyyy H:mm:ss",    "M/d/yyyy",
                                        "yyyyMMddHHmmss",          "yyyyMMdd"};
    // The C locale keeps AM and PM readable whatever the regional settings of the machine.
    const QLocale c = QLocale::c();
    for (const char *form : forms) {
        at = c.toDateTime(text, QString::fromLatin1(form));
        if (at.isValid())
            return at;
    }
    return {};
}

// A date column in an HL7 form; "" for NULL or a blank text.
QString hl7Date(const QVariant &value, const QString &form, const QString &column)
{
    if (value.isNull())
        return {};
    QDateTime at;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: at = value.toDateTime(); break;
    // A date without a time counts as midnight: 4 March 2024 in kTimeForm becomes 20240304000000.
    case QMetaType::QDate: at = QDateTime(value.toDate(), QTime(0, 0)); break;
    default: {
        const QString text = vb::Trim(value.toString());
        if (text.isEmpty())
            return {};
        at = dateFromText(text);
        // A text that is no date raises an error naming the column; an empty result would look the
        // same as NULL in the segment.
        if (!at.isValid())
            throw platform::Error(platform::err::TypeMismatch,
                                  QStringLiteral("Type mismatch: the column %1 holds \"%2\", which is not a date")
                                      .arg(column, text));
    }
    }
    return at.toString(form);
}

// The first row of the patient-info procedure for one request key (trimmed), read at once.
class PatientRow {
public:
    // Each PatientRow runs the procedure anew, so the builders called for one request each make
    // their own database read.
    explicit PatientRow(const QString &requestNum)
        : m_rs(SQLConnection().OpenRecordset(kGetPatientInfo, {vb::Trim(requestNum)}))
    {
    }
    // The builders read columns only when this is true; without a row, the values meant to come
    // from it keep their defaults and the segment is still built.
    bool exists() const { return m_rs.RecordCount() > 0; }
    // Column text bound for a segment goes through SegmentText, so a line break in the data cannot
    // end the segment early.
    QString text(const QString &column) const { return SegmentText(m_rs.Text(column)); }
    QString text(const char *column) const { return text(QString::fromLatin1(column)); }
    // The text without that cleaning, for tests on the column rather than for output.
    QString raw(const char *column) const { return m_rs.Text(QString::fromLatin1(column)); }
    bool isNull(const char *column) const { return m_rs.IsNull(QString::fromLatin1(column)); }
    bool isBlank(const char *column) const { return vb::Trim(raw(column)).isEmpty(); }
    QString time(const QString &column) const { return hl7Date(m_rs.Value(column), kTimeForm, column); }
    QString date(const char *column) const
    {
        return hl7Date(m_rs.Value(QString::fromLatin1(column)), kDateForm, QString::fromLatin1(column));
    }
    // "R" (routine) unless the request is marked otherwise.
    QString priority() const { return isBlank("Rush") ? QStringLiteral("R") : text("Rush"); }
    // The value of an operator's formula over this row.
    QString formula(const QString &formula)
    {
        // The formula works on the open recordset, so it has to run before close(). Its result is
        // cleaned like a column's text.
        return SegmentText(platform::ScriptValueText(RunFormatElement(m_rs, formula)));
    }
    // PhysicianId^DrLastName^DrFirstName^DrMiddleName^ ^DrTitle
    QString longDoctorForm() const
    {
        // The separators are written even when the columns are empty: a row without any doctor
        // data gives "^^^^ ^", not an empty field.
        return text("PhysicianId") + QLatin1Char('^') + text("DrLastName") + QLatin1Char('^') + text("DrFirstName")
               + QLatin1Char('^') + text("DrMiddleName") + QStringLiteral("^ ^") + text("DrTitle");
    }
    void close() { m_rs.Close(); }

private:
    platform::Recordset m_rs;
};

// The common path of a builder error: hook, display, error log, and the program ends.
void endAtOnce(const platform::Error &error)
{
    // The report has to come first, as nothing can be shown or logged once the program has ended.
    ReportCommunicationError(error.description());
    platform::EndProgramAtOnce();
}

QString counterForm(const QVariant &value)
{
    bool ok = false;
    // A whole number is taken directly. A text such as "12.6" fails here, goes through double and
    // is rounded to 13; what is no number at all raises the error below.
    qlonglong n = value.toLongLong(&ok);
    if (!ok) {
        const double d = value.toDouble(&ok);
        n = qRound64(d);
    }
    if (!ok)
        throw platform::Error(platform::err::TypeMismatch,
                              QStringLiteral("Type mismatch: the message control counter holds \"%1\"")
                                  .arg(value.toString()));
    // Padded to 13 digits: 42 gives "0000000000042". The sign is put in front of the padded
    // digits, so -42 gives "-0000000000042".
    const QString digits = QString::number(n < 0 ? -n : n).rightJustified(13, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// A new message control id from the database counter, or the fallback form when it gives none.
QString drawMessageControlId()
{
    // Runs only when GetMSH was given no id; a control id passed in leaves the database counter
    // untouched.
    platform::Connection &db = SQLConnection();
    db.Execute(QStringLiteral("Laboratory..Lab_Barcode_IncrementControlID"));
    platform::Recordset rs = db.OpenRecordset(QStringLiteral("Laboratory..Lab_Barcode_GetControlID"));
    QString id;
    // A NULL counter is taken as no counter: "C" alone would repeat for every message.
    if (rs.RecordCount() > 0 && !rs.IsNull(QStringLiteral("MsgCtrlID"))) {
        // A counter of 42 gives "C0000000000042", or the digits alone when bolNumericMsgCtrlId is
        // set.
        id = counterForm(rs.Value(QStringLiteral("MsgCtrlID")));
        if (!bolNumericMsgCtrlId)
            id.prepend(QLatin1Char('C'));
    } else {
        // The server time followed by the counter in two digits, 7 as "07", which tells apart ids
        // drawn at the same time. After 60 the counter starts again at 0 and so never grows to
        // three digits.
        id = GetServerDateTime(3) + (intCtrlIdCounter < 10 ? QStringLiteral("0") : QString())
             + QString::number(intCtrlIdCounter);
        intCtrlIdCounter = intCtrlIdCounter >= 60 ? 0 : static_cast<qint16>(intCtrlIdCounter + 1);
    }
    rs.Close();
    return id;
}

QString orderControlByIndex(qint16 index)
{
    // The position is the index the caller passes to GetORC, so the order of the codes must stay:
    // 1 gives "CA". An index outside 0 to 3 gives "".
    static const char *const codes[] = {"NW", "CA", "XO", "RE"};
    return index >= 0 && index < 4 ? QString::fromLatin1(codes[index]) : QString();
}

QString orderStatusByIndex(qint16 index)
{
    // Also by position: 5 gives "CA". Index 0 and an index out of range both give "", which
    // specimenActionCode matches as a status of its own.
    static const char *const codes[] = {"", "CM", "HD", "IP", "SC", "CA", "ER", "RP"};
    return index >= 0 && index < 8 ? QString::fromLatin1(codes[index]) : QString();
}

// OBR-11 from the order status and order control of the last ORC built.
QString specimenActionCode(const QString &status, const QString &control)
{
    // Both codes have to match exactly: "" with "NW" gives "A", "RP" with "XO" gives "G", and a
    // pair not listed, such as "CM" with "NW", gives "". The index tables above hold neither the
    // control "SC" nor the status "A", so GetORC can supply these only from the settings.
    static const struct {
        const char *status, *control, *code;
    } table[] = {{"", "NW", "A"}, {"", "SC", "A"},   {"A", "XO", "R"},  {"", "XO", "R"},
                 {"CA", "XO", "R"}, {"", "CA", "R"}, {"SC", "XO", "R"}, {"RP", "XO", "G"}};
    for (const auto &row : table)
        if (status == QLatin1String(row.status) && control == QLatin1String(row.control))
            return QString::fromLatin1(row.code);
    return {};
}

QString universalServiceId(const PatientRow &row, const QString &examCode, const QString &universalServiceIdArg,
                           const QString &lisCode)
{
    // An id given by the caller wins over the template and is used as it stands, with no exam name
    // added.
    if (!vb::Trim(universalServiceIdArg).isEmpty())
        return universalServiceIdArg;
    // A copy, because replace changes the string in place and the setting has to keep its
    // placeholders for the next call.
    QString id = strUniversalServiceId;
    if (bolUseLISCode)
        return id.replace(QStringLiteral("<CODE>"), lisCode)
            .replace(QStringLiteral("<EXAMNAME>"), examCode.isEmpty() ? lisCode : QString())
            .replace(QStringLiteral("<SAMPLEID>"), row.text("SampleId"));
    // Here the exam name is also added behind the filled template. With the template
    // "<CODE>^<EXAMNAME>", Code "GLU" and ExamName "Glucose", the result is "GLU^Glucose^Glucose";
    // with the exam code "X1" it is "X1^^Glucose", as an exam code blanks the name placeholder.
    const QString examName = row.text("ExamName");
    return id.replace(QStringLiteral("<CODE>"), examCode.isEmpty() ? row.text("Code") : examCode)
               .replace(QStringLiteral("<EXAMNAME>"), examCode.isEmpty() ? vb::Left(examName, 20) : QString())
               .replace(QStringLiteral("<SAMPLEID>"), row.text("SampleId"))
           + QLatin1Char('^') + vb::Left(examName, 50);
}

// OBR-16 without a formula: by the physician id and the LIS id.
QString obrOrderingProvider(const PatientRow &row)
{
    const bool longForm = lisIs("DUV") || lisIs("QIMBRA");
    // Without an id, KIRVO gets "^" and the name, the long-form ids the full doctor form, and the
    // others the bare name.
    if (row.isBlank("PhysicianId")) {
        if (lisIs("KIRVO"))
            return QLatin1Char('^') + row.text("Physician");
        return longForm ? row.longDoctorForm() : row.text("Physician");
    }
    // With id 12 and Physician DOC, TELQUIN gets "12-DOC", the long-form ids the full form, and
    // the others "12^DOC".
    if (lisIs("TELQUIN"))
        return row.text("PhysicianId") + QLatin1Char('-') + row.text("Physician");
    return longForm ? row.longDoctorForm() : row.text("PhysicianId") + QLatin1Char('^') + row.text("Physician");
}

QString firstPanel(const QString &requestNum)
{
    platform::Recordset rs =
        SQLConnection().OpenRecordset(QStringLiteral("Laboratory..Lab_Barcode_GetPanel"), {vb::Trim(requestNum)});
    // Only the first row counts; no row gives "".
    const QString panel = rs.RecordCount() > 0 ? SegmentText(rs.Text(QStringLiteral("Panel"))) : QString();
    rs.Close();
    return panel;
}

} // namespace

// Keeps a value from breaking the message around it: a CR would end the segment and an FS the
// whole block. VT and FS are dropped, and each CR or LF becomes one blank, so CR LF gives two.
// Carets pass unchanged, which lets a formula return a field made of components.
QString SegmentText(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char(mllp::kStartBlock) || c == QLatin1Char(mllp::kEndBlock))
            continue;
        text += (c == QLatin1Char('\r') || c == QLatin1Char('\n')) ? QChar(QLatin1Char(' ')) : c;
    }
    return text;
}

QString GetMSH(const QString &MessageType, const QString &ControlId, QString *MsgCtrlID)
{
    try {
        const QString accAckType = strAccAckType;
        const QString appAckType = strAppAckType;
        const QString version = strHL7Version;
        // An id passed in is reused; only an empty one draws from the counter.
        const QString id = ControlId.isEmpty() ? drawMessageControlId() : ControlId;
        // The global and the out parameter are set before the segment is built and hold the id as
        // drawn or passed; the copy in the segment goes through SegmentText.
        strMsgCtrlID = id;
        if (MsgCtrlID)
            *MsgCtrlID = id;
        const QString messageTime = GetServerDateTime(0);
        // Stands for each field left empty. The Create functions take their fields by position, so
        // an argument added or dropped shifts all that follow.
        const QString e;
        return objMessageDef().Create_MSH(QStringLiteral("MSH"), QStringLiteral("^~\\&"), QStringLiteral("PELMOR"),
                                          QStringLiteral("PELMOR"), strLISId, strLISId, messageTime, e, MessageType,
                                          SegmentText(id), QStringLiteral("P"), version, e, e, accAckType, appAckType,
                                          e, QStringLiteral("8859/1"), e);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

QString GetMSA(const QString &AckCode, const QString &MsgCtrlID)
{
    try {
        const QString e;
        return objMessageDef().Create_MSA(QStringLiteral("MSA"), AckCode, SegmentText(MsgCtrlID), e, e, e, e);
    } catch (const platform::Error &error) {
        // The steps are written out here instead of calling endAtOnce: the log entry starts with
        // "GetMSA", while the display gets the bare description.
        HandleConnectionError(error.description());
        MessageWindow().DisplayMessage(ProgramName::kSource, error.description());
        WriteErrorLog(QStringLiteral("GetMSA\r\n") + error.description());
        platform::EndProgramAtOnce();
        return {};
    }
}

// The event code is fixed and no database is read. There is no catch here, so an error would reach
// the caller.
QString GetEVN() { return objMessageDef().Create_EVN(QStringLiteral("EVN"), QStringLiteral("O01")); }

QString GetPID(const QString &RequestNum, QString *PatientSex)
{
    try {
        QString sampleId, patientId, name, birthDate, sex, roomId;
        PatientRow row(RequestNum);
        if (row.exists()) {
            sampleId = row.text("SampleId");
            patientId = QString(strPatientIdTemplate).replace(QStringLiteral("<HOSPNUM>"), row.text("HospNum"));
            // The setting decides the order and the separators: "<LN>^<FN>" with DOE and JANE
            // gives "DOE^JANE". A placeholder missing from the setting leaves its column out.
            name = QString(strPxName)
                       .replace(QStringLiteral("<LN>"), row.text("LastName"))
                       .replace(QStringLiteral("<FN>"), row.text("FirstName"))
                       .replace(QStringLiteral("<MN>"), row.text("MiddleName"));
            // NULL or blank leaves the field empty, but a text that is no date throws in hl7Date
            // and so ends the program through the catch below.
            birthDate = row.date("Birthdate");
            // Blanks around the sex stay: the order is held back only when it is blank.
            sex = row.isBlank("Sex") ? QStringLiteral("U") : row.text("Sex").toUpper();
            roomId = row.text("RoomId");
            strPatientSex = sex;
        }
        // Can close here whether or not a row came, as the values needed are already copied into
        // the locals.
        row.close();
        if (PatientSex)
            *PatientSex = strPatientSex;
        const QString e;
        return objMessageDef().Create_PID(QStringLiteral("PID"), QStringLiteral("1"), sampleId, patientId, e, name, e,
                                          birthDate, sex, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, roomId, e,
                                          e, e, e, e);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

QString GetPV1(const QString &RequestNum)
{
    try {
        QString patientClass, location, doctor;
        PatientRow row(RequestNum);
        if (row.exists()) {
            patientClass = row.text("PatientType");
            // Unlike in obrOrderingProvider, a blank physician id is not a case of its own: the
            // general form is then "^" and the name. The name comes from the Doctor column, not
            // from Physician.
            doctor = (lisIs("DUV") || lisIs("QIMBRA"))
                         ? row.longDoctorForm()
                         : row.text("PhysicianId") + QLatin1Char('^') + row.text("Doctor");
            // A configured location wins for every patient. Otherwise ward 3 and room 12 give
            // "3^12", or "3-12" for TELQUIN, and an empty ward gives "12" alone.
            if (!strPV1Location.isEmpty())
                location = strPV1Location;
            else if (!row.isNull("Ward") && row.raw("Ward").isEmpty())
                location = row.text("RoomId");
            else  // a NULL ward gives the separator and the room
                location = row.text("Ward") + (lisIs("TELQUIN") ? QLatin1Char('-') : QLatin1Char('^')) + row.text("RoomId");
        }
        row.close();
        const QString e;
        return objMessageDef().Create_PV1(QStringLiteral("PV1"), patientClass, location, e, e, e, doctor, e, e, e);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

QString GetORC(const QString &RequestNum, const QString &PlacerOrdNum, qint16 OrderControlIndex,
               qint16 OrderStatusIndex)
{
    try {
        // Set before the row is looked up, so GetOBR finds them even for a request without a row.
        // A configured control or status overrides its index; with neither configured, indexes 0
        // and 0 give "NW" and "", from which GetOBR gets the action code "A".
        strLastOrderControl = !strOrderControl.isEmpty() ? strOrderControl : orderControlByIndex(OrderControlIndex);
        strLastOrderStatus = !strOrderStatus.isEmpty() ? strOrderStatus : orderStatusByIndex(OrderStatusIndex);

        QString priority, transTime, fillerOrdNum, orderingProvider, entererLocation, refNum, idNum, panel;
        PatientRow row(RequestNum);
        if (row.exists()) {
            priority = row.priority();
            transTime = row.time(QStringLiteral("TransDate"));
            // Serves as the ordering provider when no formula is set: "MPA" when the barcode spans
            // two or more sections, else the row's own section.
            const QString section =
                HasMultipleSections(PlacerOrdNum) ? QStringLiteral("MPA") : vb::Trim(row.text("SectionID"));
            // The <SECTIONID> placeholder takes the row's section even when the ordering provider
            // is "MPA".
            fillerOrdNum = QString(strFillerOrdNum)
                               .replace(QStringLiteral("<SECTIONID>"), row.text("SectionID"))
                               .replace(QStringLiteral("<LABSECTION>"), row.text("LabSection"));
            entererLocation = QString(strEntererLocation)
                                  .replace(QStringLiteral("<ROOMID>"), row.text("RoomId"))
                                  .replace(QStringLiteral("<WARD>"), row.text("Ward"));
            orderingProvider = hasFormula(strORCOrderingProvider) ? row.formula(strORCOrderingProvider) : section;
            // For other LIS ids these two fields stay empty.
            if (lisIs("QIMBRA") || lisIs("TELQUIN")) {
                refNum = row.text("RefNum");
                idNum = row.text("Idnum");
            }
        }
        row.close();
        // A query of its own, independent of the patient row: the panel is looked up even when
        // that row does not exist.
        if (lisIs("TELQUIN"))
            panel = firstPanel(RequestNum);

        const QString e;
        // Five carets put the priority into the sixth component of its field: a routine request
        // gives "^^^^^R", and a request without a row "^^^^^" alone.
        return objMessageDef().Create_ORC(QStringLiteral("ORC"), strLastOrderControl, SegmentText(PlacerOrdNum),
                                          fillerOrdNum, e, strLastOrderStatus, e, QStringLiteral("^^^^^") + priority,
                                          e, transTime, e, e, orderingProvider, entererLocation, refNum, idNum, panel,
                                          e, e, e);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

bool HasMultipleSections(const QString &Barcode)
{
    platform::Recordset rs = SQLConnection().OpenRecordset(
        QStringLiteral("SELECT COUNT(DISTINCT sectionid) AS NumSectionId FROM laboratory..tblabmaster WHERE barcode = ?"),
        {Barcode});
    // COUNT leaves out NULL, so labmaster rows without a section do not add to the number;
    // sections 1, 1 and 2 count as two and give true. An error is not caught here: from GetORC it
    // ends the program.
    const bool multiple = rs.RecordCount() > 0 && rs.Value(QStringLiteral("NumSectionId")).toLongLong() >= 2;
    rs.Close();
    return multiple;
}

QString GetOBR(const QString &RequestNum, const QString &SetId, QString &SpecSource, const QString &ExamCode,
               const QString &UniversalServiceId, const QString &LISCode)
{
    try {
        // Reads what the last GetORC left behind; without a GetORC for this order the code would
        // follow the previous one.
        const QString actionCode = specimenActionCode(strLastOrderStatus, strLastOrderControl);
        QString placerOrdNum, serviceId, priority, requestTime, orderingProvider, placerField1, receivedTime;
        // The caller's specimen source is used only when the request has no row.
        QString specimenSource = SegmentText(SpecSource);
        PatientRow row(RequestNum);
        if (row.exists()) {
            placerOrdNum = QString(strPlacerOrdNum)
                               .replace(QStringLiteral("<SAMPLEID>"), row.text("SampleId"))
                               .replace(QStringLiteral("<SECTIONID>"), row.text("SectionID"));
            serviceId = universalServiceId(row, SegmentText(ExamCode), SegmentText(UniversalServiceId),
                                           SegmentText(LISCode));
            priority = row.priority();
            requestTime = row.time(QStringLiteral("RequestDate"));
            orderingProvider =
                hasFormula(strOBROrderingProvider) ? row.formula(strOBROrderingProvider) : obrOrderingProvider(row);
            placerField1 = lisIs("KIRVO") ? row.text("Ward") + QLatin1Char('^') + row.text("WardName")
                                          : row.text("RoomId");
            // With a row, the Specimen column replaces the argument, even when it is empty, and
            // the caller gets it back through SpecSource.
            specimenSource = row.text("Specimen");
            SpecSource = specimenSource;
            // The setting names the column to read, so it has to be one the patient-info procedure
            // returns. A blank setting leaves the received time empty.
            const QString receivedColumn = vb::Trim(strSpecimenReceivedDT);
            if (!receivedColumn.isEmpty())
                receivedTime = row.time(receivedColumn);
        }
        row.close();

        const QString e;
        return objMessageDef().Create_OBR(QStringLiteral("OBR"), SetId, placerOrdNum, e, serviceId, priority,
                                          requestTime, e, e, e, e, actionCode, e, e, receivedTime, specimenSource,
                                          orderingProvider, e, placerField1, e, e, e, e, e, e, e, e, e, e, e, e, e,
                                          e, e, e, e, e, e, e, e, e, e, e, e);
    } catch (const platform::Error &error) {
        // The number and source are kept and only the description gains a prefix, so the caller
        // can still tell errors apart and decides whether the program goes on.
        throw platform::Error(error.number(), QStringLiteral("Function GetOBR(): ") + error.description(),
                              error.source());
    }
}

QString GetNTE(const QString &RequestNum, const QString &SetId)
{
    try {
        QString remarks;
        PatientRow row(RequestNum);
        if (row.exists())
            remarks = row.text("NurseRemarks");
        row.close();
        return objMessageDef().Create_NTE(QStringLiteral("NTE"), SetId, QString(), remarks);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

QString GetSPM(const QString &RequestNum)
{
    try {
        QString sampleId, specimen, requestTime;
        PatientRow row(RequestNum);
        if (row.exists()) {
            sampleId = row.text("SampleId");
            specimen = row.text("Specimen");
            // Same column and form as the request time in GetOBR, so both segments carry the same
            // time as long as the row does not change between the two reads.
            requestTime = row.time(QStringLiteral("RequestDate"));
        }
        row.close();
        const QString e;
        return objMessageDef().Create_SPM(QStringLiteral("SPM"), QStringLiteral("1"), sampleId, specimen, e, e, e, e,
                                          e, e, e, e, e, e, e, e, e, requestTime, e, QVariant(QString()), e, e, e, e,
                                          e, e, e, e, e, e);
    } catch (const platform::Error &error) {
        endAtOnce(error);
        return {};
    }
}

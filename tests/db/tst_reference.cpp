// The reference laboratory database: every procedure and query the engine calls answers in the
// shape its callers read, and the behaviour the engine relies on holds.
#include "TestDatabase.h"

#include "platform/Connection.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace platform;

namespace {

// Instrument ids are not given, so the three instruments get 1, 2 and 3 in this order, and the
// codes and ranges refer to those numbers. The barcodes each stand for a case: B1 mixes four
// requests, B2 has a lower-case status, B3 an inactive mapping for ZEV_LAB, B4 an examination
// mapped for OTHER_LIS alone, B5 a blank status. Section 07 carries a trailing blank on purpose.
// Many expected values below depend on these rows.
const char *const fixture = R"SQL(
INSERT INTO laboratory.tblabsection VALUES ('01', 'HEMATOLOGY', 1), ('02', 'CHEMISTRY', 1), ('07 ', 'SEROLOGY', 1),
  ('09', 'BLOOD BANK', 0);
INSERT INTO laboratory.tblabexam VALUES
  ('GLU', 'GLUCOSE', '02', 0, NULL), ('CREA', 'CREATININE', '02', 0, 'RENAL'), ('LIPID', 'LIPID PROFILE', '02', 1, NULL),
  ('CHOL', 'CHOLESTEROL', '02', 0, NULL), ('TRIG', 'TRIGLYCERIDES', '02', 0, NULL),
  ('CBC', 'COMPLETE BLOOD COUNT', '01', 0, NULL), ('HBS', 'HBSAG SCREEN', '07 ', 0, NULL),
  ('PCT', 'OXYGEN 100% SATURATION', '02', 0, NULL), ('A_B', 'RATIO A_B', '02', 0, NULL), ('AXB', 'RATIO AXB', '02', 0, NULL);
INSERT INTO laboratory.tblabprofile VALUES ('LIPID', 'TRIG', 2), ('LIPID', 'CHOL', 1);
INSERT INTO laboratory.tblabspecimen VALUES ('1', 'WHOLE BLOOD'), ('2', 'SERUM');
INSERT INTO laboratory.tblabexamspecimen VALUES ('GLU', '2', '2'), ('GLU', '1', '1'), ('CBC', '1', '1');
INSERT INTO laboratory.tbLabInstrumentExams (ItemID, InstrumentID, InstrumentExamName, Profile, Active) VALUES
  ('GLU', 'ZEV_LAB', 'GLUC', 0, 1), ('LIPID', 'ZEV_LAB', 'LIP', 1, 1), ('CHOL', 'ZEV_LAB', 'CHO', 0, 1),
  ('TRIG', 'ZEV_LAB', 'TRG', 0, 0), ('CREA', 'ZEV_LAB', 'CRE', 0, 1), ('HBS', 'ZEV_LAB', 'HBS', 0, 1),
  ('GLU', 'OTHER_LIS', 'G1', 0, 1), ('CBC', 'OTHER_LIS', 'CBC', 0, 1);
INSERT INTO laboratory.tblabserocode VALUES ('HBS', 'HBSAG');
INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) VALUES
  ('WS-B', '1988', '02', 1), ('WS-A', '1989', '01', 0), ('WS-C', '1990', '02', 1);
INSERT INTO laboratory.tblabinstrument (InstrumentName) VALUES ('CHEM 1'), ('HEMA 1'), ('SPARE');
INSERT INTO laboratory.tblabinstrumentcode VALUES ('C-GLU', 1), ('H-WBC', 2);
INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, RefRange, MinVal, MaxVal, Unit, Sex, EnableSex,
                                            SpecimenId, BarcodeID) VALUES
  (1, 'GLU', '70-110', '70', '110', 'mg/dL', '', 'F', '2', '2'),
  (1, 'CREA', '0.7-1.3', '0.7', '1.3', 'mg/dL', 'M', 'T', '2', '2'),
  (2, 'CBC', 'NORMAL', '', '', '', '', 'F', '1', '1');
INSERT INTO laboratory.tbpatient VALUES ('H1', 'LAST', 'FIRST', NULL, '1980-02-03', 'f'), ('H2', 'BLANK', 'SEX', 'M', NULL, '');
INSERT INTO laboratory.tbdoctor VALUES ('D7', 'DLAST', 'DFIRST', 'M', 'DR');
INSERT INTO laboratory.tbward VALUES ('W2', 'WARD TWO');
INSERT INTO laboratory.tbpatientvisit VALUES ('A1', 'H1', 'I', 'W2', '201', NULL), ('O2', 'H2', 'O', NULL, 'OPD', NULL);
INSERT INTO laboratory.tblabbarcodingMaster (Barcode, SampleId, HospNum, ReceivedDate, ZEVMsgCtrlID, ReceivedByZEV) VALUES
  ('B1', '1234', 'H1', '2026-01-05 09:10:00', 'C0000000000042', 'Y'), ('B2', '1235', 'H2', NULL, NULL, NULL),
  ('B3', '1236', 'H1', NULL, NULL, NULL), ('B4', '1237', 'H1', NULL, NULL, NULL), ('B5', '1238', 'H1', NULL, NULL, NULL);
INSERT INTO laboratory.tblabmsgctrl (MsgCtrlID, Barcode, LISId) VALUES ('C0000000000042', 'B1', 'ZEV_LAB');
INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, RefNum, IdNum, HospNum, ItemID, SectionID, SpecimenId,
                                    PhysicianId, Rush, TransDate, RequestDate, NurseRemarks, ZEVCommStat) VALUES
  ('R1', 'B1', 'CS1', 'A1', 'H1', 'GLU',   '07 ', '2', 'D7', NULL, '2026-01-05 09:00', '2026-01-05 09:00', NULL, 'V'),
  ('R2', 'B1', 'CS1', 'A1', 'H1', 'LIPID', '02', '2', 'D7', 'S',  '2026-01-05 09:00', '2026-01-05 09:00', 'FASTING', 'X'),
  ('R3', 'B1', 'CS1', 'A1', 'H1', 'CREA',  '02', '2', 'D7', NULL, '2026-01-05 09:00', '2026-01-05 09:00', NULL, NULL),
  ('R7', 'B1', 'CS1', 'A1', 'H1', 'CBC',   '01', '1', 'D7', NULL, '2026-01-05 09:00', '2026-01-05 09:00', NULL, 'V'),
  ('R4', 'B2', 'CS2', 'O2', 'H2', 'GLU',   '02', '2', NULL, NULL, '2026-01-05 09:05', '2026-01-05 09:05', NULL, 'x'),
  ('R5', 'B3', 'CS3', 'A1', 'H1', 'TRIG',  '02', '2', 'D7', NULL, '2026-01-05 08:00', '2026-01-05 08:00', NULL, 'V'),
  ('R6', 'B4', 'CS4', 'A1', 'H1', 'CBC',   '01', '1', 'D7', NULL, '2026-01-05 08:30', '2026-01-05 08:30', NULL, 'V'),
  ('R8', 'B5', 'CS5', 'A1', 'H1', 'GLU',   '02', '2', 'D7', NULL, '2026-01-05 07:00', '2026-01-05 07:00', NULL, ' ');
INSERT INTO station.tbnurseorder (RefNo, HospNum, LISId, OrderDate, Hl7MSH, Hl7EVN, Hl7PID, Hl7PV1) VALUES
  ('N1', 'H1', 'GLUC-POCT', '2026-01-05 09:00', 'MSH|^~\&|PELMOR|PELMOR|GLUC-POCT|GLUC-POCT', 'EVN|O01', 'PID|1', 'PV1|1');
INSERT INTO laboratory.tblabcommmessage (MessageDate, Sender, Message) VALUES ('2026-01-05 09:15', 'WS-B', 'hello');
)SQL";

// One procedure serves many purposes, chosen by its first argument: 9, 10, 11 and 15 read, while
// 4, 7, 8, 14 and 16 change state. Trailing arguments may be left out.
const QString notice = QStringLiteral("Laboratory..Lab_Barcode_RequestNotice");
// The four reading actions share this column list, and the comparison includes the order.
const QStringList noticeColumns = {"Barcode", "RequestNum", "ItemID", "InstrumentExamName", "Profile", "ZEVCommStat",
                                   "SectionID", "ZEVMsgCtrlID", "Hl7MSH", "Hl7EVN", "Hl7PID", "Hl7PV1", "RefNo"};

// Adds the common prefix. Procedures with other names, such as the one for result saving, are
// written out in full.
QString lab(const char *name) { return QStringLiteral("Laboratory..Lab_Barcode_") + QLatin1String(name); }

// Gathers one column from the first row to the last. It works on a copy because moving through the
// rows changes the recordset; an empty recordset gives an empty list.
QStringList column(const Recordset &rs, const QString &name)
{
    Recordset r = rs;
    QStringList out;
    for (r.MoveFirst(); !r.IsEOF(); r.MoveNext())
        out << r.Text(name);
    return out;
}

} // namespace

class TestReferenceDatabase : public QObject {
    Q_OBJECT

    TestDatabase *db = nullptr;
    // One connection serves all the cases, and its transaction is what undoes their changes.
    // Statements run through db are outside that transaction, so a test using them has to restore
    // the data itself.
    Connection *cn = nullptr;

    // Gives the first field of the first row. The marker for no row keeps that case apart from an
    // empty text, which would otherwise compare equal to an expected blank.
    QString scalar(const QString &sql)
    {
        const Recordset rs = cn->OpenRecordset(sql);
        return rs.RecordCount() > 0 ? rs.Text(0) : QStringLiteral("<no row>");
    }
    // Lists the barcodes action 10 offers for one LIS id, in the order the procedure returns them.
    QStringList pending(const QString &lisId)
    {
        return column(cn->OpenRecordset(notice, {10, QString(), lisId}), QStringLiteral("Barcode"));
    }

private Q_SLOTS:
    // The fixture is loaded once, before the connection opens and so before the first transaction;
    // the rollbacks therefore leave it in place.
    void initTestCase()
    {
        db = new TestDatabase;
        db->exec(QString::fromUtf8(fixture));
        cn = new Connection;
        cn->Open(db->settings());
    }
    // The connection goes first, since it is a session on the database that db stands for.
    void cleanupTestCase()
    {
        delete cn;
        delete db;
    }
    // Every case works on the fixture as loaded: its changes are rolled back.
    void init() { cn->BeginTrans(); }
    void cleanup()
    {
        // A test may have ended the transaction itself, as the one on message dates does, and then
        // there is nothing to roll back.
        if (cn->InTransaction())
            cn->RollbackTrans();
    }

    // One case per procedure and query: reads give their columns under the callers' spelling (and
    // at least minRows rows of the fixture); writes have the effect the check query reads back.
    void everyCallAnswersInItsShape_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("minRows");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        const QString none;
        const QString ZEV = QStringLiteral("ZEV_LAB");
        // A read row has an empty check query, and that is what makes the test open a recordset
        // and compare columns.
        auto read = [&](const char *tag, const QString &source, const QVariantList &args, const QStringList &cols,
                        int minRows = 1) { QTest::newRow(tag) << source << args << cols << minRows << none << none; };
        // A write row carries a query whose single text shows the effect of the call, so each
        // change can be compared as one string.
        auto write = [&](const char *tag, const QString &source, const QVariantList &args, const char *check,
                         const char *expected) {
            QTest::newRow(tag) << source << args << QStringList() << 0 << QString::fromUtf8(check)
                               << QString::fromUtf8(expected);
        };
        // The spelling and the order must both match the procedure's result, since the lists are
        // compared element by element.
        const QStringList patientColumns = {
            "HospNum", "SampleId", "LastName", "FirstName", "MiddleName", "Birthdate", "Sex", "RoomId", "Ward",
            "WardName", "PatientType", "PhysicianId", "Doctor", "Physician", "DrLastName", "DrFirstName",
            "DrMiddleName", "DrTitle", "SectionID", "LabSection", "Rush", "TransDate", "RequestDate", "RefNum",
            "Idnum", "Code", "ExamName", "SpecimenId", "Specimen", "NurseRemarks", "ReceivedDate"};
        const QStringList rangeColumns = {"ReferenceID", "InstrumentId", "RefRange", "MinVal", "MaxVal", "Sex",
                                          "EnableSex", "SpecimenId", "Specimen", "BarcodeID", "InstrumentName",
                                          "ItemID", "LabExam", "Unit"};
        const QStringList genderColumns = {"Sex", "EnableSex", "SpecimenId"};
        const QStringList examColumns = {"LabSectionID", "LabExamID", "LabExam"};
        const QStringList specimenColumns = {"BarcodeID", "SpecimenId", "Specimen"};

        read("server clock", "Select getdate() as ServerDateTime", {}, {"ServerDateTime"});
        read("active workstations", lab("GetActiveWorkstations"), {}, {"SocketNum", "SectionID", "ComputerName"}, 2);
        read("all workstations", lab("GetAllWorkstations"), {}, {"SectionID", "ComputerName", "SocketNum", "Active"}, 3);
        read("barcoded sections", lab("GetBarcodedSections"), {}, {"LabSectionID", "LabSection"}, 3);
        // B1 and B2 are the two barcodes waiting for ZEV_LAB.
        read("notice 10", notice, {10, "", ZEV}, noticeColumns, 2);
        // B1 has four requests, but the CBC one has no mapping for ZEV_LAB, which leaves three.
        read("notice 11", notice, {11, "B1", ZEV}, noticeColumns, 3);
        read("notice 9", notice, {9}, noticeColumns);
        read("notice 15", notice, {15, "", "GLUC-POCT"}, noticeColumns);
        // The profile has two members, of which TRIG is inactive for this LIS id, so one row is
        // enough.
        read("profile exams", lab("GetProfileExams"), {"LIPID", ZEV}, {"ItemID", "InstrumentExamName"}, 1);
        read("patient info", lab("GetPatientInfo"), {"R1"}, patientColumns);
        read("panel", lab("GetPanel"), {"R3"}, {"Panel"});
        // No row is required here: the session may not have drawn an id yet, and then the
        // procedure returns none. The columns must be right all the same.
        read("control id", lab("GetControlID"), {}, {"MsgCtrlID"}, 0);
        read("section count", "SELECT COUNT(DISTINCT sectionid) AS NumSectionId FROM laboratory..tblabmaster WHERE barcode = ?",
             {"B1"}, {"NumSectionId"});
        read("msg ctrl id", lab("GetMsgCtrlID"), {"C0000000000042"}, {"Barcode"});
        read("barcoding master", "SELECT Barcode, ReceivedByZEV FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?",
             {"C0000000000042"}, {"Barcode", "ReceivedByZEV"});
        read("check sero", "Laboratory..Lab_Quorvel_CheckSero", {"HBS"}, {"Code"});
        read("instrument exam name", lab("GetInstrumentExamName"), {"GLUC", ZEV}, {"InstrumentExamName"});
        read("charge slip", lab("GetChargeSlip"), {"1234", "CHO"}, {"RefNum"});
        read("comm messages", lab("GetCommMessages"), {"01/05/2026 9:00:00", "01/05/2026 9:59:59"}, {"Sender", "Message"});
        read("instruments", lab("GetInstruments"), {}, {"InstrumentId", "InstrumentName"}, 3);
        read("instrument codes", lab("GetLabInstrumentCodes"), {}, {"InstrumentId", "InstrumentName", "Code"}, 2);
        // Eight rows are the whole mapping table: the list includes inactive mappings and both LIS
        // ids.
        read("examinations", lab("GetExaminations"), {""},
             {"LabSectionID", "ItemID", "InstrumentExamName", "LabExam", "Profile", "Active", "InstrumentId"}, 8);
        read("lis identifiers", "SELECT DISTINCT COALESCE(InstrumentID,'') AS InstrumentId FROM Laboratory..tbLabInstrumentExams",
             {}, {"InstrumentId"}, 2);
        read("reference ranges", lab("GetAllReferenceRange"), {}, rangeColumns, 3);
        read("gender mode 0", lab("GetRefenceGender"), {0, "", "1", "GLU", "", "2", "2"}, genderColumns);
        // The last two arguments of mode 0 are optional; the shorter call must find the range too.
        read("gender mode 0 short", lab("GetRefenceGender"), {0, "", "1", "GLU", ""}, genderColumns);
        read("gender mode 1", lab("GetRefenceGender"), {1, "1"}, genderColumns);
        read("gender mode 2", lab("GetRefenceGender"), {2, "", "1", "CREA", "M", "2"}, genderColumns);
        read("search exams", lab("SearchExams"), {"glu"}, examColumns);
        read("search exams rr", lab("SearchExamsRR"), {"chol"}, examColumns);
        // With 0 the procedure lists the specimens of an examination, two for GLU; with 1 in the
        // next row it looks up the one given.
        read("search specimen list", lab("SearchSpecimen"), {"0", "GLU", ""}, specimenColumns, 2);
        read("search specimen exact", lab("SearchSpecimen"), {"1", "GLU", "2"}, specimenColumns);

        // WITH ORDINALITY numbers the rows as the procedure returns them, so the joined names show
        // its own order. The columns are renamed by position, and the third is the computer name.
        const char *active = "SELECT string_agg(\"ComputerName\", ',' ORDER BY n) FROM "
                             "laboratory.lab_barcode_getactiveworkstations() WITH ORDINALITY AS t(a, b, \"ComputerName\", n)";
        // The first argument is the operation: 0 inserts, 1 updates, 2 deletes. WS-A is missing
        // from all three results because it is inactive.
        write("workstation insert", lab("BuildWorkstation"), {0, "WS-D", "1991", "1", "01"}, active, "WS-B,WS-C,WS-D");
        // The last argument is the old name, which finds the row. The renamed WS-Z stays first, so
        // the list is not sorted by name.
        write("workstation update", lab("BuildWorkstation"), {1, "WS-Z", "1988", "1", "02", "WS-B"}, active, "WS-Z,WS-C");
        write("workstation delete", lab("BuildWorkstation"), {2, "WS-B", "1988", 0, ""}, active, "WS-C");
        // The check joins the notice number and the LIS id, so 14ZEV_LAB shows that both were
        // stored.
        write("notice 14", notice, {14, "R1", ZEV},
              "SELECT ZEVNotice || ZEVNoticeLISId FROM laboratory.tblabmaster WHERE RequestNum = 'R1'", "14ZEV_LAB");
        // The second argument may be a request number, as here, or a barcode, as in the next row.
        write("notice 4 request", notice, {4, "R4"},
              "SELECT ZEVNotice FROM laboratory.tblabmaster WHERE RequestNum = 'R4'", "4");
        // B1 went to ZEV_LAB last: its requests for OTHER_LIS stay pending.
        write("notice 4 barcode", notice, {4, "B1"},
              "SELECT string_agg(RequestNum || ':' || COALESCE(ZEVNotice::text, '-'), ',' ORDER BY RequestNum) "
              "FROM laboratory.tblabmaster WHERE Barcode = 'B1'", "R1:4,R2:4,R3:4,R7:-");
        write("notice 16", notice, {16, "N1"},
              "SELECT count(*) FROM station.tbnurseorder WHERE WrittenDate IS NOT NULL", "1");
        // B1 is already marked Y in the fixture, so it is the date, empty until now, that shows
        // the call had an effect.
        write("notice 7", notice, {7, "C0000000000042", ZEV},
              "SELECT ReceivedByZEV || (ZEVReceivedDate IS NOT NULL)::text FROM laboratory.tblabbarcodingMaster "
              "WHERE Barcode = 'B1'", "Ytrue");
        write("notice 8", notice, {8, "C0000000000042", ZEV},
              "SELECT ReceivedByZEV FROM laboratory.tblabbarcodingMaster WHERE Barcode = 'B1'", "N");
        // Saving a new id also sets the received mark to N, since the message sent under it has
        // not been acknowledged.
        write("save msg ctrl id", lab("SaveMsgCtrlID"), {"C0000000000043", "B2", ZEV},
              "SELECT ZEVMsgCtrlID || ReceivedByZEV FROM laboratory.tblabbarcodingMaster WHERE Barcode = 'B2'",
              "C0000000000043N");
        // The check runs on the same connection as the call, and must do so: the id read back
        // belongs to the session that drew it.
        write("increment control id", lab("IncrementControlID"), {},
              "SELECT count(*) FROM laboratory.lab_barcode_getcontrolid() WHERE \"MsgCtrlID\" > 0", "1");
        // The sample id keeps its leading zeros, so it is stored as text and not as a number.
        write("save ins flag", lab("SaveInsFlag"), {ZEV, "00001234", "GLUC", "HEMOLYZED"},
              "SELECT SampleId || Code || Note FROM laboratory.tblabinstrumentflag", "00001234GLUCHEMOLYZED");
        // The 38 arguments are a01 to a38, all different, so two swapped columns would show in the
        // result.
        QVariantList result;
        for (int i = 1; i <= 38; ++i)
            result << QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
        QString expected;
        // The check joins the stored columns with commas in the order of the arguments. concat_ws
        // leaves out NULL, so a column that was not filled would shorten the text and fail the
        // comparison.
        for (const QVariant &v : result)
            expected += (expected.isEmpty() ? QString() : QStringLiteral(",")) + v.toString();
        QTest::newRow("hema result") << QStringLiteral("Laboratory..sp_InstrumentSaveDLHemaResult") << result
                                     << QStringList() << 0
                                     << QStringLiteral(
                                            "SELECT concat_ws(',', LISId, PatientName, SampleId, AnalysisDate, ExamName, "
                                            "Result, Unit, Spare08, Spare09, Spare10, AbnormalFlags, Probability, "
                                            "NatureOfAbnormalTest, RefNum, EmployeeCode, Spare16, VerifiedBy, "
                                            "EntererLocation, SpecimenReceivedDate, ResultsReportDate, Remarks, RangeHigh, "
                                            "RangeText, RangeLow, TestCode, ObxSetId, Spare27, OrderCode, Technician, "
                                            "ObrNotes, ObxNotes, OrcNotes, ObservationDate, SendingApplication, ObrSetId, "
                                            "SpecimenReceivedDate2, ResultsReportDate2, PrincipalInterpreter) "
                                            "FROM laboratory.tblabinstrumentresult")
                                     << expected;
        // The same method with eight distinct values, one for each stored column.
        write("glucose result", "STATION..Nurse_SaveGlucoseResult", {"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"},
              "SELECT concat_ws(',', PatientId, OrderNum, Result, Units, SetId, RangeLow, Observer, Note) "
              "FROM station.tbglucoseresult", "g1,g2,g3,g4,g5,g6,g7,g8");
        // The id passed is 1, which is taken already. The new row must get a generated id above
        // the three existing ones.
        write("instrument insert", lab("BuildLabInstrument"), {0, 1, "NEW ONE"},
              "SELECT count(*) FROM laboratory.tblabinstrument WHERE InstrumentName = 'NEW ONE' AND InstrumentId > 3", "1");
        write("instrument rename", lab("BuildLabInstrument"), {1, 3, "RENAMED"},
              "SELECT InstrumentName FROM laboratory.tblabinstrument WHERE InstrumentId = 3", "RENAMED");
        // Deletion goes through a procedure of another name, and here the id is passed as text.
        write("instrument delete", lab("BuildInstrument"), {2, "3", "SPARE"},
              "SELECT count(*) FROM laboratory.tblabinstrument", "2");
        // Shows each code with its instrument, as in C-GLU=1, so one string covers insertion,
        // renaming and removal.
        const char *codes = "SELECT string_agg(Code || '=' || InstrumentId, ',' ORDER BY Code) FROM laboratory.tblabinstrumentcode";
        write("code insert", lab("BuildLabInstrumentCode"), {0, "C-CRE", 1, ""}, codes, "C-CRE=1,C-GLU=1,H-WBC=2");
        // The fourth argument is the old code. Here the code and its instrument change in one
        // call.
        write("code update", lab("BuildLabInstrumentCode"), {1, "C-GLU2", 2, "C-GLU"}, codes, "C-GLU2=2,H-WBC=2");
        write("code delete", lab("BuildLabInstrumentCode"), {2, "H-WBC"}, codes, "C-GLU=1");
        // Joins name, profile flag and active flag: CRE200 is the name CRE2 followed by 0 and 0.
        // CBC sorts ahead of CREA.
        const char *mapping = "SELECT string_agg(InstrumentExamName || Profile || Active, ',' ORDER BY ItemID) "
                              "FROM laboratory.tbLabInstrumentExams WHERE InstrumentID = 'ZEV_LAB' AND ItemID IN ('CREA', 'CBC')";
        write("exam update", lab("SaveExam"), {"CREA", "CRE2", "0", "0", ZEV}, mapping, "CRE200");
        // The same call as the update: CBC has no mapping for ZEV_LAB yet, so a row is added, and
        // CREA stays as it was.
        write("exam insert", lab("SaveExam"), {"CBC", "HEM", "1", "1", ZEV}, mapping, "HEM11,CRE01");
        // Empty fields stay visible as adjacent slashes, so NORMAL followed by five slashes has
        // empty limits, unit and sex. The slash inside mg/dL is part of the data. Sorting by
        // ReferenceID puts a new range last and keeps an edited one in its place.
        const char *ranges = "SELECT string_agg(concat_ws('/', InstrumentId, ItemID, RefRange, MinVal, MaxVal, Unit, Sex, "
                             "EnableSex, SpecimenId, BarcodeID), ',' ORDER BY ReferenceID) FROM laboratory.tblabreferencerange";
        // The ninth argument is empty for a new range; in the numeric edit below it holds the sex
        // the range had before, M, while the eighth holds the new one, F.
        write("range new", lab("SaveInstrumentReferenceRange"),
              {0, "2", "CBC", "4-11", "4", "11", "x10^9/L", "F", "", "T", "1", "1"}, ranges,
              "1/GLU/70-110/70/110/mg/dL//F/2/2,1/CREA/0.7-1.3/0.7/1.3/mg/dL/M/T/2/2,2/CBC/NORMAL/////F/1/1,"
              "2/CBC/4-11/4/11/x10^9/L/F/T/1/1");
        // A new text range keeps no limits, also when the (disabled) limit boxes still held some.
        write("range new text", lab("SaveInstrumentReferenceRange"),
              {0, "2", "CBC", "SEE NOTE", "4", "11", "", "M", "", "T", "1", "1"}, ranges,
              "1/GLU/70-110/70/110/mg/dL//F/2/2,1/CREA/0.7-1.3/0.7/1.3/mg/dL/M/T/2/2,2/CBC/NORMAL/////F/1/1,"
              "2/CBC/SEE NOTE////M/T/1/1");
        write("range numeric edit", lab("SaveInstrumentReferenceRange"),
              {1, "1", "CREA", "0.8-1.4", "0.8", "1.4", "mg/dL", "F", "M", "T", "2", "2", 1, "2"}, ranges,
              "1/GLU/70-110/70/110/mg/dL//F/2/2,1/CREA/0.8-1.4/0.8/1.4/mg/dL/F/T/2/2,2/CBC/NORMAL/////F/1/1");
        // Operation 2 turns a range into a text range: the limits 1 and 2 are passed but not
        // stored, and the unit is emptied.
        write("range text edit", lab("SaveInstrumentReferenceRange"),
              {2, "1", "GLU", "NEGATIVE", "1", "2", "", "", "", "F", "2", "2", "1", "1"}, ranges,
              "1/GLU/NEGATIVE/////F/2/2,1/CREA/0.7-1.3/0.7/1.3/mg/dL/M/T/2/2,2/CBC/NORMAL/////F/1/1");
        write("range delete", lab("DeleteReferenceRange"), {1, "CREA", "", "2"}, ranges,
              "1/GLU/70-110/70/110/mg/dL//F/2/2,2/CBC/NORMAL/////F/1/1");
    }
    void everyCallAnswersInItsShape()
    {
        QFETCH(QString, source);
        QFETCH(QVariantList, args);
        QFETCH(QStringList, columns);
        QFETCH(int, minRows);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        // The check query decides the kind of case: without one the call is a read, with one it is
        // a write.
        if (check.isEmpty()) {
            const Recordset rs = cn->OpenRecordset(source, args);
            // Procedures spell their columns as the callers do; plain queries fold to lower case.
            if (source.startsWith(QLatin1String("Laboratory..")) || source.startsWith(QLatin1String("STATION..")))
                QCOMPARE(rs.columns(), columns);
            else
                QCOMPARE(rs.columns().join(QLatin1Char(',')).toLower(), columns.join(QLatin1Char(',')).toLower());
            // The count is a lower bound, so rows may be added to the fixture without changing
            // every case.
            QVERIFY2(rs.RecordCount() >= minRows, qPrintable(QString::number(rs.RecordCount())));
        } else {
            // The check runs in the same transaction as the call, so it sees the change before any
            // commit.
            cn->Execute(source, args);
            QCOMPARE(scalar(check), expected);
        }
    }

    // The message builder's input has to tell a field with no value from a blank one, so NULL and
    // empty text are checked separately.
    void patientInfoKeepsNullsAndBlanks()
    {
        Recordset rs = cn->OpenRecordset(lab("GetPatientInfo"), {"R1"});
        QCOMPARE(rs.RecordCount(), 1);
        QVERIFY(rs.IsNull(QStringLiteral("MiddleName")));
        QVERIFY(rs.IsNull(QStringLiteral("Rush")));
        // The trailing blank of the section id must survive, and the section's name must still be
        // found through it.
        QCOMPARE(rs.Text(QStringLiteral("SectionID")), QStringLiteral("07 "));
        QCOMPARE(rs.Text(QStringLiteral("LabSection")), QStringLiteral("SEROLOGY"));
        QCOMPARE(rs.Text(QStringLiteral("Sex")), QStringLiteral("f"));
        QCOMPARE(rs.Value(QStringLiteral("Birthdate")).toDate(), QDate(1980, 2, 3));
        QCOMPARE(rs.Value(QStringLiteral("ReceivedDate")).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(9, 10)));
        // Ward and room are joined here just to compare both at once: W2 and 201 give W2201.
        QCOMPARE(rs.Text(QStringLiteral("Ward")) + rs.Text(QStringLiteral("RoomId")), QStringLiteral("W2201"));
        QCOMPARE(rs.Text(QStringLiteral("Doctor")), QStringLiteral("DLAST, DFIRST"));
        QCOMPARE(rs.Text(QStringLiteral("Code")) + "^" + rs.Text(QStringLiteral("ExamName")), QStringLiteral("GLU^GLUCOSE"));

        // No doctor and no ward: NULL, not an empty text; an unknown request: no row.
        rs = cn->OpenRecordset(lab("GetPatientInfo"), {"R4"});
        // R4 has no physician, and its patient has neither a ward nor a birth date, so the joined
        // tables have nothing to offer. The request's row must appear nevertheless.
        QVERIFY(rs.IsNull(QStringLiteral("PhysicianId")) && rs.IsNull(QStringLiteral("Doctor")) && rs.IsNull(QStringLiteral("Ward")));
        QVERIFY(rs.IsNull(QStringLiteral("Birthdate")) && rs.IsNull(QStringLiteral("ReceivedDate")));
        QCOMPARE(rs.Text(QStringLiteral("Sex")), QString());
        // The stored sex is an empty text. The two checks together pin that it comes back empty
        // and not as NULL.
        QVERIFY(!rs.IsNull(QStringLiteral("Sex")));
        // Trailing blanks in the request number count: "R1 " does not find R1.
        QCOMPARE(cn->OpenRecordset(lab("GetPatientInfo"), {"R1 "}).RecordCount(), 0);
    }

    // For OTHER_LIS the order is B4 from 08:30, B1 from 09:00, B2 from 09:05. B5 is older than all
    // of them but has a blank status, and B3 has an examination this LIS id does not map.
    void pendingBarcodesAreThoseWithUnsentRequestsForTheLisId()
    {
        // Only statuses count, not their meaning (a lower-case x is pending too); blank or no status,
        // inactive mappings and other LIS ids' examinations do not. Oldest request first.
        QCOMPARE(pending(QStringLiteral("ZEV_LAB")), QStringList({"B1", "B2"}));
        QCOMPARE(pending(QStringLiteral("OTHER_LIS")), QStringList({"B4", "B1", "B2"}));

        // Action 14 marks one request as sent to a LIS id. The barcode stays listed as long as
        // another of its requests waits.
        cn->Execute(notice, {14, "R1", "ZEV_LAB"});
        QCOMPARE(pending(QStringLiteral("ZEV_LAB")), QStringList({"B1", "B2"}));  // R2 still waits
        cn->Execute(notice, {14, "R2", "ZEV_LAB"});
        // Action 4 names no LIS id, and it takes B2 off both lists.
        cn->Execute(notice, {4, "R4"});
        QCOMPARE(pending(QStringLiteral("ZEV_LAB")), QStringList());
        // R1 was sent, so OTHER_LIS no longer gets it; B1 stays pending there for R7.
        QCOMPARE(pending(QStringLiteral("OTHER_LIS")), QStringList({"B4", "B1"}));
        // R7 was the last request of B1 that OTHER_LIS waited for, so just B4 is left.
        cn->Execute(notice, {14, "R7", "OTHER_LIS"});
        QCOMPARE(pending(QStringLiteral("OTHER_LIS")), QStringList({"B4"}));
    }

    void requestRowsComeInOneOrderWhateverTheirState()
    {
        // Each call runs the query again and joins five fields to one line per request, so that a
        // change in either content or order shows.
        const auto rows = [this] {
            const Recordset rs = cn->OpenRecordset(notice, {11, "B1", "ZEV_LAB"});
            QStringList out;
            for (Recordset r = rs; !r.IsEOF(); r.MoveNext())
                out << QStringList{r.Text("RequestNum"), r.Text("ItemID"), r.Text("InstrumentExamName"),
                                   r.Text("Profile"), r.Text("ZEVCommStat")}.join(QLatin1Char(' '));
            return out;
        };
        const QStringList before = rows();
        // R3 has no status, which reads as an empty text; its line therefore ends with a blank. R7
        // is not listed because CBC has no mapping for this LIS id.
        QCOMPARE(before, QStringList({"R1 GLU GLUC 0 V", "R2 LIPID LIP 1 X", "R3 CREA CRE 0 "}));
        cn->Execute(notice, {14, "R2", "ZEV_LAB"});
        cn->Execute(notice, {4, "R1"});
        // Unlike action 10, action 11 ignores whether a request was sent. Sending a barcode again
        // relies on getting the same rows in the same order.
        QCOMPARE(rows(), before);

        // Profile members come by way of the mapping table, so an inactive member is left out
        // although the profile contains it.
        const Recordset members = cn->OpenRecordset(lab("GetProfileExams"), {"LIPID", "ZEV_LAB"});
        QCOMPARE(column(members, "ItemID"), QStringList({"CHOL"}));  // TRIG's mapping is inactive
        QCOMPARE(column(members, "InstrumentExamName"), QStringList({"CHO"}));
    }

    // 14 is final, while 4 can still be overtaken. The sequence tries both orders, and both forms
    // of action 4.
    void noticeFourNeverUndoesFourteen()
    {
        // A request without a notice shows as a hyphen, so NULL cannot pass for an empty result.
        const auto state = [this](const char *request) {
            return scalar(QStringLiteral("SELECT COALESCE(ZEVNotice::text, '-') FROM laboratory.tblabmaster "
                                         "WHERE RequestNum = '%1'").arg(QLatin1String(request)));
        };
        cn->Execute(notice, {14, "R1", "ZEV_LAB"});
        cn->Execute(notice, {4, "R1"});
        QCOMPARE(state("R1"), QStringLiteral("14"));
        cn->Execute(notice, {4, "B1"});  // the barcode form, as a resend makes it
        // The barcode form reaches every request of B1 that ZEV_LAB handles, but passes over R1,
        // which is already at 14; R2 next to it does change.
        QCOMPARE(state("R1"), QStringLiteral("14"));
        QCOMPARE(state("R2"), QStringLiteral("4"));
        cn->Execute(notice, {14, "R2", "ZEV_LAB"});  // sent after all
        QCOMPARE(state("R2"), QStringLiteral("14"));
    }

    void counterNeverHandsOutAnIdTwice()
    {
        // Drawing takes two calls, one that advances the counter and one that reads the id back.
        // Anything but one row gives -1, which the checks on growing numbers reject.
        const auto draw = [](Connection &c) {
            c.Execute(lab("IncrementControlID"));
            const Recordset rs = c.OpenRecordset(lab("GetControlID"));
            return rs.RecordCount() == 1 ? rs.Value(QStringLiteral("MsgCtrlID")).toLongLong() : -1;
        };
        const qint64 first = draw(*cn);
        QVERIFY(first > 0);
        // The rollback must not return the number to the counter. A message may already have gone
        // out under the first id, so the second has to be greater.
        cn->RollbackTrans();
        cn->BeginTrans();
        const qint64 second = draw(*cn);
        QVERIFY2(second > first, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));

        // Another engine's draw in between does not change what this connection reads back.
        Connection other;
        other.Open(db->settings());
        // The transaction on cn is still open here. A counter that kept its row locked until the
        // commit would leave this draw waiting.
        const qint64 theirs = draw(other);
        QVERIFY(theirs > second);
        // The id read back belongs to the session: it is still this connection's own, although a
        // higher one exists by now.
        QCOMPARE(cn->OpenRecordset(lab("GetControlID")).Value(0).toLongLong(), second);
    }

    void controlIdWithoutCounterRowGivesNoRow()
    {
        // One id is drawn first, so that the session has an old value that could wrongly be
        // returned later.
        cn->Execute(lab("IncrementControlID"));
        QCOMPARE(cn->OpenRecordset(lab("GetControlID")).RecordCount(), 1);
        // This runs outside the transaction of cn, so the rollback after the test does not bring
        // the row back.
        db->exec(QStringLiteral("DELETE FROM laboratory.tblabmsgctrlcounter"));
        // The guard puts the counter row back even when a comparison fails and returns early;
        // later tests need it.
        const auto restore = qScopeGuard([this] {
            db->exec(QStringLiteral("INSERT INTO laboratory.tblabmsgctrlcounter (CounterName) VALUES ('MSGCTRLID')"));
        });
        cn->Execute(lab("IncrementControlID"));  // no error: the engine falls back to its own id
        // The earlier id must not come back: an engine reading it after a failed draw would use
        // one id for two messages.
        QCOMPARE(cn->OpenRecordset(lab("GetControlID")).RecordCount(), 0);

        // A session that has drawn nothing must get no row as well, and no error.
        Connection fresh;  // nothing drawn in this session yet
        fresh.Open(db->settings());
        QCOMPARE(fresh.OpenRecordset(lab("GetControlID")).RecordCount(), 0);
    }

    void tagsFollowTheIdsAnOrderWasSentUnder()
    {
        const QString master = QStringLiteral("SELECT Barcode, ReceivedByZEV FROM Laboratory..tblabbarcodingMaster WHERE ZEVMsgCtrlID = ?");
        // Action 9 lists the orders that were received and wait to be untagged, here by their
        // control ids.
        const auto tagged = [this] { return column(cn->OpenRecordset(notice, {9}), "ZEVMsgCtrlID"); };
        // B1 qualifies at the start: it is marked received, and one of its requests, R2, has
        // status X.
        QCOMPARE(tagged(), QStringList({"C0000000000042"}));

        // A resend under a new id: recorded once however often, not received yet.
        for (int i = 0; i < 2; ++i)
            cn->Execute(lab("SaveMsgCtrlID"), {"C0000000000050", "B1", "ZEV_LAB"});
        // The fixture holds one id for B1, and the two identical calls added one more, which makes
        // two.
        QCOMPARE(scalar("SELECT count(*) FROM laboratory.tblabmsgctrl WHERE Barcode = 'B1'"), QStringLiteral("2"));
        Recordset rs = cn->OpenRecordset(master, {"C0000000000050"});
        // The master row now carries the new id, with the received mark back at N.
        QCOMPARE(rs.Text("Barcode") + rs.Text("ReceivedByZEV"), QStringLiteral("B1N"));
        // Without the received mark the barcode leaves the list, although its request still has
        // status X.
        QCOMPARE(tagged(), QStringList());
        // The table of message ids keeps the earlier id, so an answer to the older message can
        // still be matched to its barcode.
        QCOMPARE(column(cn->OpenRecordset(lab("GetMsgCtrlID"), {"C0000000000042"}), "Barcode"), QStringList({"B1"}));

        cn->Execute(notice, {7, "C0000000000050", "ZEV_LAB"});
        rs = cn->OpenRecordset(master, {"C0000000000050"});
        QCOMPARE(rs.Text("ReceivedByZEV"), QStringLiteral("Y"));
        QCOMPARE(tagged(), QStringList({"C0000000000050"}));
        // Action 8 takes the received mark away again, and the order leaves the list.
        cn->Execute(notice, {8, "C0000000000050", "ZEV_LAB"});
        QCOMPARE(tagged(), QStringList());

        // A late acknowledgement of the earlier message still finds its barcode.
        cn->Execute(notice, {7, "C0000000000042", "ZEV_LAB"});
        // The master row is found by the earlier id again, so action 7 has put that id back into
        // it besides setting the mark.
        QCOMPARE(column(cn->OpenRecordset(master, {"C0000000000042"}), "ReceivedByZEV"), QStringList({"Y"}));

        // Tagged orders of other statuses are not listed for untagging; a lower-case x is not X.
        cn->Execute(lab("SaveMsgCtrlID"), {"C0000000000051", "B2", "ZEV_LAB"});
        cn->Execute(notice, {7, "C0000000000051", "ZEV_LAB"});
        // B2 is received as well now, but its one request has the lower-case status, so just B1 is
        // listed.
        QCOMPARE(tagged(), QStringList({"C0000000000042"}));
        QCOMPARE(cn->OpenRecordset(master, {"C0000000000099"}).RecordCount(), 0);
    }

    void reappliedResultsDoNotDuplicate()
    {
        // The indexes count from zero in the order of the procedure's arguments: 0 is the LIS id,
        // 2 the sample, 3 the analysis date, 5 the result and 24 the test code.
        QVariantList result(38, QString());
        result[0] = "ZEV_LAB";
        result[2] = "1234";
        result[24] = "GLUC";
        result[5] = "5.4";
        result[3] = "January 05, 2026 9:07:00 AM";
        // Each of the three saving procedures runs twice with the same values, as happens when a
        // result is applied again.
        for (int i = 0; i < 2; ++i) {
            cn->Execute("Laboratory..sp_InstrumentSaveDLHemaResult", result);
            cn->Execute(lab("SaveInsFlag"), {"ZEV_LAB", "00001234", "GLUC", "HEMOLYZED"});
            cn->Execute("STATION..Nurse_SaveGlucoseResult", {"H1", "N1", "98", "mg/dL", "10", "70", "RN", ""});
        }
        // Sample, test and date stay the same and just the value differs, so the stored row must
        // be updated and not joined by a second one.
        result[5] = "5.6";  // a rerun replaces the stored value
        cn->Execute("Laboratory..sp_InstrumentSaveDLHemaResult", result);
        // A single row is expected, with the date of its first saving and the date of its update
        // both set.
        QCOMPARE(scalar("SELECT (SavedDate IS NOT NULL AND UpdatedDate IS NOT NULL)::text "
                        "FROM laboratory.tblabinstrumentresult"),
                 QStringLiteral("true"));
        // For flags the note is part of what makes a row: the repeated HEMOLYZED is stored once,
        // while a different note adds a row.
        cn->Execute(lab("SaveInsFlag"), {"ZEV_LAB", "00001234", "GLUC", "REPEATED"});
        // All rows are joined with commas, so a duplicate would appear as a second entry.
        QCOMPARE(scalar("SELECT string_agg(Result || '@' || AnalysisDate, ',') FROM laboratory.tblabinstrumentresult"),
                 QStringLiteral("5.6@January 05, 2026 9:07:00 AM"));
        QCOMPARE(scalar("SELECT string_agg(Note, ',' ORDER BY Note) FROM laboratory.tblabinstrumentflag"),
                 QStringLiteral("HEMOLYZED,REPEATED"));
        // The identical glucose result was saved twice and must count once.
        QCOMPARE(scalar("SELECT count(*) FROM station.tbglucoseresult"), QStringLiteral("1"));
    }

    void commMessagesAreReadByTheirBoundsWhateverTheDateStyle()
    {
        // The rows are inserted out of order to test the sorting. They also lie on both sides of
        // each bound, and one falls half a second after the upper one.
        db->exec(QStringLiteral(
            "INSERT INTO laboratory.tblabcommmessage (MessageDate, Sender, Message) VALUES "
            "('2026-12-01 10:00:00', 'S', 'after'), ('2026-12-01 09:59:59.5', 'S', 'last'), "
            "('2026-12-01 09:00:00', 'S', 'first'), ('2026-12-01 08:59:59', 'S', 'before'), "
            "('2026-12-01 09:30:00', 'S', 'middle'), ('2026-01-12 09:30:00', 'S', 'twelfth of January')"));
        // The rows were stored outside the test's transaction, so they have to be removed
        // explicitly, also after a failed check.
        const auto remove = qScopeGuard([this] { db->exec(QStringLiteral("DELETE FROM laboratory.tblabcommmessage WHERE Sender = 'S'")); });
        // Under this style the server itself would read 12/01/2026 as 12 January. The last
        // argument limits the setting to the current transaction.
        cn->OpenRecordset(QStringLiteral("SELECT set_config('DateStyle', 'SQL, DMY', true)"));
        const auto messages = [this](const char *from, const char *to) {
            return column(cn->OpenRecordset(lab("GetCommMessages"), {from, to}), "Message");
        };
        // The upper bound covers its whole second: 9:59:59 still includes the message of
        // 09:59:59.5. The bounds are read month first, so December is found.
        QCOMPARE(messages("12/01/2026 9:00:00", "12/01/2026 9:59:59"), QStringList({"first", "middle", "last"}));
        // The mirrored date finds the January message, which proves that day and month are not
        // swapped.
        QCOMPARE(messages("01/12/2026 9:00:00", "01/12/2026 9:59:59"), QStringList({"twelfth of January"}));
        // Ends the transaction that held the date style. The call below fails, and it now does so
        // outside any transaction that would be left aborted.
        cn->RollbackTrans();
        // A bound with the year first is refused with an error instead of being read in some other
        // way.
        QVERIFY_THROWS_EXCEPTION(Error, cn->OpenRecordset(lab("GetCommMessages"), {"2026-12-01 9:00:00", "x"}));
    }

    void searchesTakeTypedWildcardsLiterally_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // The percent sign finds the one name that contains it; as a wildcard it would match every
        // examination.
        QTest::newRow("percent") << lab("SearchExams") << "%" << QStringList{"PCT"};
        // As a wildcard the underscore would match any character, and the AXB entry would be found
        // along with A_B.
        QTest::newRow("underscore") << lab("SearchExams") << "_" << QStringList{"A_B"};
        QTest::newRow("underscore inside") << lab("SearchExams") << "a_b" << QStringList{"A_B"};
        QTest::newRow("name, any case") << lab("SearchExams") << "Lucos" << QStringList{"GLU"};
        QTest::newRow("code or name") << lab("SearchExams") << "LIP" << QStringList{"LIPID"};
        // LIPID is a profile, and reference ranges belong to single examinations, so this search
        // leaves it out.
        QTest::newRow("no profiles for ranges") << lab("SearchExamsRR") << "LIP" << QStringList{};
        QTest::newRow("ranges percent") << lab("SearchExamsRR") << "%" << QStringList{"PCT"};
        // A quote must arrive as ordinary text: no match, and no syntax error either.
        QTest::newRow("quote") << lab("SearchExams") << "'" << QStringList{};
    }
    void searchesTakeTypedWildcardsLiterally()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QCOMPARE(column(cn->OpenRecordset(source, {text}), "LabExamID"), codes);
    }

    void noFunctionBuildsSqlText()
    {
        // Searches the bodies of the functions for the whole word execute in any case, which is
        // how PL/pgSQL runs SQL held in a text. The word in a comment inside a function would
        // count too. string_agg over no rows gives NULL, hence the COALESCE; on failure the
        // comparison shows the names.
        QCOMPARE(scalar("SELECT COALESCE(string_agg(p.proname, ','), '') FROM pg_proc p "
                        "JOIN pg_namespace n ON n.oid = p.pronamespace "
                        "WHERE n.nspname IN ('laboratory', 'station', 'password', 'public') AND p.prosrc ~* '\\mexecute\\M'"),
                 QString());
    }

    // The demo script loads on its own and gives the engine orders to send at once.
    void demoDataLoadsAndOffersOrders()
    {
        // The demo gets a database of its own, named after the test database, so it does not mix
        // with the fixture.
        const QString name = db->name() + QStringLiteral("_demo");
        QProcess script;
        // Error output is merged in, so the message of a failed script shows its whole output.
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + QStringLiteral("/scripts/pg-cluster.sh"),
                     {QStringLiteral("demo"), qEnvironmentVariable("QUORVEL_TEST_PGDIR"), name});
        // Waiting is limited to one minute; a script that hangs fails the test here.
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitCode() == 0, script.readAll().constData());

        {
            // The block ends the life of the demo connection before its database is dropped.
            ServerSettings s = db->settings();
            s.catalog = name;
            Connection demo;
            demo.Open(s);
            const QStringList barcodes = column(demo.OpenRecordset(notice, {10, "", "ZEV_LAB"}), "Barcode");
            QVERIFY(barcodes.size() >= 3);
            QStringList statuses;
            for (const QString &barcode : barcodes) {
                const Recordset rows = demo.OpenRecordset(notice, {11, barcode, "ZEV_LAB"});
                QVERIFY2(rows.RecordCount() > 0, qPrintable(barcode));
                // The recordset stands on its first row, so this takes the first request of each
                // barcode and expects exactly one patient row for it.
                QCOMPARE(demo.OpenRecordset(lab("GetPatientInfo"), {rows.Text("RequestNum")}).RecordCount(), 1);
                statuses << column(rows, "ZEVCommStat");
            }
            // Each of the three statuses must occur among the waiting orders, with upper-case and
            // lower-case x as separate ones.
            for (const char *status : {"V", "X", "x"})
                QVERIFY2(statuses.contains(QLatin1String(status)), status);
            QCOMPARE(demo.OpenRecordset(lab("GetActiveWorkstations")).RecordCount(), 2);
            QVERIFY(demo.OpenRecordset(notice, {15, "", "GLUC-POCT"}).RecordCount() > 0);
            // The demo patients must include one with an empty sex, so that this case can be seen
            // as well.
            QCOMPARE(column(demo.OpenRecordset(QStringLiteral("SELECT DISTINCT Sex FROM laboratory.tbpatient ORDER BY 1")), "Sex"),
                     QStringList({"", "F", "M"}));

            // The hour comes from the server's clock, since the messages carry the server's dates
            // and the local clock may differ.
            const QDateTime now = demo.OpenRecordset(QStringLiteral("Select getdate() as ServerDateTime")).Value(0).toDateTime();
            // Builds the bounds of the current hour, the hour without a leading zero: at 09:12 on
            // 5 January 2026 they are 01/05/2026 9:00:00 and 01/05/2026 9:59:59.
            const QString day = now.toString(QStringLiteral("MM/dd/yyyy ")) + QString::number(now.time().hour());
            QVERIFY(demo.OpenRecordset(lab("GetCommMessages"), {day + ":00:00", day + ":59:59"}).RecordCount() > 0);
        }
        // The drop runs over another connection, because a database cannot be dropped from a
        // session inside it. FORCE ends sessions that may still be open there.
        db->exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name));
    }
};

QTEST_GUILESS_MAIN(TestReferenceDatabase)
#include "tst_reference.moc"

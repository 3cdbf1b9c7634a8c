#include "ActivityRecorder.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/ActivityWindow.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "hl7/SegmentBuilders.h"
#include "platform/Error.h"

#include <QFile>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

namespace {

// The activity window as the builders see it: lines shown and hook calls.
// One request R1 of barcode B1 in section CH, for patient H1 in ward W2, room 201, ordered by
// doctor D7. Cases change single columns with UPDATE statements.
const char *const kRequest = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('CH', 'CHEMISTRY'), ('HE', 'HEMATOLOGY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, Panel) VALUES
  ('GLU', 'GLUCOSE', 'CH', NULL), ('CBC', 'COMPLETE BLOOD COUNT', 'HE', 'P-HEMA');
INSERT INTO laboratory.tblabspecimen (SpecimenId, Specimen) VALUES ('SR', 'SERUM');
INSERT INTO laboratory.tbpatient (HospNum, LastName, FirstName, MiddleName, Birthdate, Sex)
  VALUES ('H1', 'LAST', 'FIRST', NULL, '1980-02-03', 'f');
INSERT INTO laboratory.tbdoctor (DoctorID, DrLastName, DrFirstName, DrMiddleName, DrTitle)
  VALUES ('D7', 'DLAST', 'DFIRST', 'M', 'DR'), ('12', 'DRX', NULL, NULL, NULL), (' ', 'DRX', NULL, NULL, NULL);
INSERT INTO laboratory.tbward (WardID, WardName) VALUES ('W2', 'WEST 2'), ('', NULL);
INSERT INTO laboratory.tbpatientvisit (IdNum, HospNum, PatientType, WardID, RoomId) VALUES ('V1', 'H1', 'I', 'W2', '201');
INSERT INTO laboratory.tblabbarcodingMaster (Barcode, SampleId, HospNum, ReceivedDate)
  VALUES ('B1', 'S9', 'H1', '2021-03-01 09:15:00');
INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, RefNum, IdNum, HospNum, ItemID, SectionID, SpecimenId,
                                    PhysicianId, Rush, TransDate, RequestDate, NurseRemarks, ZEVCommStat)
  VALUES ('R1', 'B1', 'RN1', 'V1', 'H1', 'GLU', 'CH', 'SR', 'D7', NULL,
          '2021-03-01 08:00:00', '2021-03-01 08:30:05', 'fasting', 'V');
INSERT INTO laboratory.tblabmsgctrlcounter (CounterName) VALUES ('MSGCTRLID') ON CONFLICT DO NOTHING;
)sql";

const char *const kClear = R"sql(
DELETE FROM laboratory.tblabmaster; DELETE FROM laboratory.tblabbarcodingMaster; DELETE FROM laboratory.tbpatientvisit;
DELETE FROM laboratory.tbward; DELETE FROM laboratory.tbdoctor; DELETE FROM laboratory.tbpatient;
DELETE FROM laboratory.tblabspecimen; DELETE FROM laboratory.tblabexam; DELETE FROM laboratory.tblabsection;
)sql";

// n empty fields
QString fields(int n) { return QString(n, QLatin1Char('|')); }

const QString kPID = QStringLiteral("PID|1|S9|H1||LAST^FIRST^||19800203|F") + fields(17) + QStringLiteral("201")
                     + fields(5) + QLatin1Char('\r');

} // namespace

class TestSegmentBuilders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<platform::Connection> connection;
    std::unique_ptr<TestOperator> op;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ActivityRecorder> window;

    void sql(const QString &text)
    {
        if (!text.isEmpty())
            db->exec(text);
    }
    QByteArray errorLog() const
    {
        QFile f(env->programFolder() + QStringLiteral("/Quorvel_Error_Log.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The OBR-11 that an OBR built now carries.
    static QString obr11()
    {
        QString source;
        return GetOBR(QStringLiteral("R1"), QStringLiteral("1"), source, {}, {}, {}).section(QLatin1Char('|'), 11, 11);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>();
        connection = std::make_unique<platform::Connection>();
        connection->Open(db->settings());
        op = std::make_unique<TestOperator>(connection.get());
    }
    void cleanupTestCase()
    {
        objCurrentUser = nullptr;
        op.reset();
        connection.reset();
        db.reset();
    }

    void init()
    {
        env = std::make_unique<TestEnvironment>();
        ProgramSettings::ReadProgramSettings();  // the defaults of an empty store
        objCurrentUser = op.get();
        window = std::make_unique<ActivityRecorder>();
        db->exec(QString::fromLatin1(kClear) + QString::fromLatin1(kRequest));
        db->setServerTime(QDateTime(QDate(2021, 3, 3), QTime(14, 30, 5)));
        strPatientSex = QStringLiteral("previous");
    }
    void cleanup()
    {
        window.reset();
        env.reset();
    }

    // ---- MSH, MSA, EVN ----

    void messageHeaderFromTheCounter_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("fileMode");
        QTest::addColumn<QString>("segment");
        const QString head = QStringLiteral("MSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|20210303143005||ORM^O01|");
        QTest::newRow("C and 13 digits") << false << false << head + "C0000000004711|P|2.3|||ER|AL||8859/1|\r";
        QTest::newRow("numeric") << true << false << head + "0000000004711|P|2.3|||ER|AL||8859/1|\r";
        QTest::newRow("file mode") << false << true << head + "C0000000004711|P|2.3|||ER|AL||8859/1|\r\n";
    }
    void messageHeaderFromTheCounter()
    {
        QFETCH(bool, numeric);
        QFETCH(bool, fileMode);
        QFETCH(QString, segment);
        bolNumericMsgCtrlId = numeric;
        bolFileMode = fileMode;
        db->exec(QStringLiteral("SELECT setval('laboratory.msgctrlid_seq', 4710)"));
        QString drawn;
        QCOMPARE(GetMSH(QStringLiteral("ORM^O01"), QString(), &drawn), segment);
        QCOMPARE(drawn, segment.section(QLatin1Char('|'), 9, 9));
        QCOMPARE(strMsgCtrlID, drawn);
        // The next header draws the next value.
        QVERIFY(GetMSH(QStringLiteral("ORM^O01"), QString()).contains(QStringLiteral("0000000004712|")));
        QVERIFY(env->endCalls.isEmpty());
    }

    void settingsFillTheHeader()
    {
        strLISId = QStringLiteral("LAB2");
        strHL7Version = QStringLiteral("2.5");
        strAccAckType = QStringLiteral("AL");
        strAppAckType = QStringLiteral("NE");
        QCOMPARE(GetMSH(QStringLiteral("ACK"), QStringLiteral("X9")),
                 QStringLiteral("MSH|^~\\&|PELMOR|PELMOR|LAB2|LAB2|20210303143005||ACK|X9|P|2.5|||AL|NE||8859/1|\r"));
    }

    void fallbackIdWhenTheCounterGivesNothing_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("next");
        QTest::newRow("0") << 0 << "20210303143000" << 1;
        QTest::newRow("7") << 7 << "20210303143007" << 8;
        QTest::newRow("10") << 10 << "20210303143010" << 11;
        QTest::newRow("60 wraps") << 60 << "20210303143060" << 0;
    }
    void fallbackIdWhenTheCounterGivesNothing()
    {
        QFETCH(int, counter);
        QFETCH(QString, id);
        QFETCH(int, next);
        db->exec(QStringLiteral("DELETE FROM laboratory.tblabmsgctrlcounter"));
        bolNumericMsgCtrlId = false;  // no "C" in this form, whatever the setting says
        intCtrlIdCounter = static_cast<qint16>(counter);
        QString drawn;
        QCOMPARE(GetMSH(QStringLiteral("ORM^O01"), QString(), &drawn).section(QLatin1Char('|'), 9, 9), id);
        QCOMPARE(drawn, id);
        QCOMPARE(strMsgCtrlID, id);
        QCOMPARE(int(intCtrlIdCounter), next);
    }

    void aGivenIdLeavesTheCounterAlone()
    {
        db->exec(QStringLiteral("SELECT setval('laboratory.msgctrlid_seq', 4710)"));
        intCtrlIdCounter = 5;
        QString drawn;
        QCOMPARE(GetMSH(QStringLiteral("ORM^O01"), QStringLiteral("C0000000000042"), &drawn).section(QLatin1Char('|'), 9, 9),
                 QStringLiteral("C0000000000042"));
        QCOMPARE(drawn, QStringLiteral("C0000000000042"));
        QCOMPARE(strMsgCtrlID, QStringLiteral("C0000000000042"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT last_value FROM laboratory.msgctrlid_seq")), QStringLiteral("4710"));
        QCOMPARE(int(intCtrlIdCounter), 5);
        // A framing byte or line break in an echoed id cannot break the acknowledgement.
        QCOMPARE(GetMSH(QStringLiteral("ORM^O01"), QStringLiteral("A\x0B" "B\rC")).section(QLatin1Char('|'), 9, 9),
                 QStringLiteral("AB C"));
    }

    void acknowledgementAndEvent()
    {
        for (bool fileMode : {false, true}) {
            bolFileMode = fileMode;
            QCOMPARE(GetMSA(QStringLiteral("AA"), QStringLiteral("C0000000004711")),
                     QStringLiteral("MSA|AA|C0000000004711||||\r"));
            QCOMPARE(GetEVN(), fileMode ? QStringLiteral("EVN|O01\r\n") : QStringLiteral("EVN|O01\r"));
        }
    }

    // ---- PID, PV1 ----

    void patientIdentification_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("pxName");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("sex");
        const QString dflt = QStringLiteral("<LN>^<FN>^<MN>");
        QTest::newRow("default templates") << "" << dflt << kPID << "F";
        QTest::newRow("sex blank") << "UPDATE laboratory.tbpatient SET Sex = '  '" << dflt
                                   << QString(kPID).replace("|F|", "|U|") << "U";
        QTest::newRow("sex null") << "UPDATE laboratory.tbpatient SET Sex = NULL" << dflt
                                  << QString(kPID).replace("|F|", "|U|") << "U";
        QTest::newRow("blanks around the sex stay") << "UPDATE laboratory.tbpatient SET Sex = ' f '" << dflt
                                                    << QString(kPID).replace("|F|", "| F |") << " F ";
        QTest::newRow("name template") << "" << "<FN> <LN>" << QString(kPID).replace("LAST^FIRST^", "FIRST LAST") << "F";
        QTest::newRow("template without placeholders") << "" << "NONAME" << QString(kPID).replace("LAST^FIRST^", "NONAME")
                                                       << "F";
        QTest::newRow("no birth date, no room")
            << "UPDATE laboratory.tbpatient SET Birthdate = NULL; UPDATE laboratory.tbpatientvisit SET RoomId = NULL"
            << dflt << QString(kPID).replace("19800203", "").replace("|201|", "||") << "F";
        QTest::newRow("line breaks and framing bytes in values")
            << "UPDATE laboratory.tbpatient SET LastName = E'LA\\rST', FirstName = E'FI\\nR\\x0bS\\x1cT'" << dflt
            << QString(kPID).replace("LAST^FIRST^", "LA ST^FI RST^") << "F";
        QTest::newRow("| and ^ in values stay")
            << "UPDATE laboratory.tbpatient SET MiddleName = 'M|^'" << dflt
            << QString(kPID).replace("LAST^FIRST^", "LAST^FIRST^M|^") << "F";
        QTest::newRow("no patient row") << "DELETE FROM laboratory.tblabmaster" << dflt
                                        << QStringLiteral("PID|1") + fields(29) + QLatin1Char('\r') << "previous";
    }
    void patientIdentification()
    {
        QFETCH(QString, change);
        QFETCH(QString, pxName);
        QFETCH(QString, segment);
        QFETCH(QString, sex);
        sql(change);
        strPxName = pxName;
        QString handedSex;
        QCOMPARE(GetPID(QStringLiteral(" R1 "), &handedSex), segment);  // the key is trimmed
        QCOMPARE(strPatientSex, sex);
        QCOMPARE(handedSex, sex);
        bolFileMode = true;
        QVERIFY(GetPID(QStringLiteral("R1")).endsWith(QStringLiteral("|\r\n")));
    }

    void patientIdTemplate()
    {
        strPatientIdTemplate = QStringLiteral("HN<HOSPNUM>/<HOSPNUM>");
        QCOMPARE(GetPID(QStringLiteral("R1")).section(QLatin1Char('|'), 3, 3), QStringLiteral("HNH1/H1"));
    }

    void patientVisit_data()
    {
        QTest::addColumn<QString>("lisId");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("segment");
        const QString ward0 = QStringLiteral("UPDATE laboratory.tbpatientvisit SET WardID = ''");
        const QString wardNull = QStringLiteral("UPDATE laboratory.tbpatientvisit SET WardID = NULL");
        QTest::newRow("ZEV_LAB") << "ZEV_LAB" << "" << "" << "PV1|1|I|W2^201||||D7^DLAST, DFIRST|||\r";
        QTest::newRow("TELQUIN separator") << "TELQUIN" << "" << "" << "PV1|1|I|W2-201||||D7^DLAST, DFIRST|||\r";
        QTest::newRow("ward empty") << "ZEV_LAB" << "" << ward0 << "PV1|1|I|201||||D7^DLAST, DFIRST|||\r";
        QTest::newRow("ward null") << "ZEV_LAB" << "" << wardNull << "PV1|1|I|^201||||D7^DLAST, DFIRST|||\r";
        QTest::newRow("location setting") << "TELQUIN" << "LAB <WARD>" << "" << "PV1|1|I|LAB <WARD>||||D7^DLAST, DFIRST|||\r";
        QTest::newRow("DUV long doctor") << "DUV" << "" << "" << "PV1|1|I|W2^201||||D7^DLAST^DFIRST^M^ ^DR|||\r";
        QTest::newRow("QIMBRA long doctor") << "QIMBRA" << "" << "" << "PV1|1|I|W2^201||||D7^DLAST^DFIRST^M^ ^DR|||\r";
        QTest::newRow("no doctor") << "ZEV_LAB" << "" << "UPDATE laboratory.tblabmaster SET PhysicianId = NULL"
                                   << "PV1|1|I|W2^201||||^|||\r";
        QTest::newRow("no patient row") << "DUV" << "SET" << "DELETE FROM laboratory.tblabmaster" << "PV1|1|||||||||\r";
    }
    void patientVisit()
    {
        QFETCH(QString, lisId);
        QFETCH(QString, location);
        QFETCH(QString, change);
        QFETCH(QString, segment);
        strLISId = lisId;
        strPV1Location = location;
        sql(change);
        QCOMPARE(GetPV1(QStringLiteral("R1")), segment);
    }

    // ---- ORC and OBR-11 ----

    void orderControlAndStatus_data()
    {
        QTest::addColumn<QString>("controlSetting");
        QTest::addColumn<QString>("statusSetting");
        QTest::addColumn<int>("controlIndex");
        QTest::addColumn<int>("statusIndex");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("actionCode");
        QTest::newRow("defaults") << "NW" << "" << 0 << 0 << "NW" << "" << "A";
        QTest::newRow("NW setting overrides the index") << "NW" << "" << 2 << 0 << "NW" << "" << "A";
        QTest::newRow("XO") << "" << "" << 2 << 0 << "XO" << "" << "R";
        QTest::newRow("XO RP") << "" << "" << 2 << 7 << "XO" << "RP" << "G";
        QTest::newRow("XO CA") << "" << "" << 2 << 5 << "XO" << "CA" << "R";
        QTest::newRow("XO SC") << "" << "" << 2 << 4 << "XO" << "SC" << "R";
        QTest::newRow("CA") << "" << "" << 1 << 0 << "CA" << "" << "R";
        QTest::newRow("CA CM") << "" << "" << 1 << 1 << "CA" << "CM" << "";
        QTest::newRow("RE") << "" << "" << 3 << 0 << "RE" << "" << "";
        QTest::newRow("out of range") << "" << "" << 4 << 8 << "" << "" << "";
        QTest::newRow("SC setting") << "SC" << "" << 0 << 0 << "SC" << "" << "A";
        QTest::newRow("status setting A") << "XO" << "A" << 0 << 3 << "XO" << "A" << "R";
        QTest::newRow("HD XO") << "" << "" << 2 << 2 << "XO" << "HD" << "";
    }
    void orderControlAndStatus()
    {
        QFETCH(QString, controlSetting);
        QFETCH(QString, statusSetting);
        QFETCH(int, controlIndex);
        QFETCH(int, statusIndex);
        QFETCH(QString, control);
        QFETCH(QString, status);
        QFETCH(QString, actionCode);
        strOrderControl = controlSetting;
        strOrderStatus = statusSetting;
        const QString orc = GetORC(QStringLiteral("R1"), QStringLiteral("B1"), qint16(controlIndex), qint16(statusIndex));
        QCOMPARE(orc.section(QLatin1Char('|'), 1, 1), control);
        QCOMPARE(orc.section(QLatin1Char('|'), 5, 5), status);
        QCOMPARE(strLastOrderControl, control);
        QCOMPARE(strLastOrderStatus, status);
        QCOMPARE(obr11(), actionCode);
    }

    void commonOrder_data()
    {
        QTest::addColumn<QString>("lisId");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("segment");
        // ORC-12 is the section when no formula is set.
        QTest::newRow("ZEV_LAB") << "ZEV_LAB" << "" << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||CH|201@W2||||||\r";
        QTest::newRow("rush") << "ZEV_LAB" << "UPDATE laboratory.tblabmaster SET Rush = 'S'"
                              << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^S||20210301080000|||CH|201@W2||||||\r";
        QTest::newRow("two sections: MPA")
            << "ZEV_LAB"
            << "INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, HospNum, ItemID, SectionID) VALUES ('R2', 'B1', 'H1', 'CBC', 'HE')"
            << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||MPA|201@W2||||||\r";
        QTest::newRow("one section twice")
            << "ZEV_LAB"
            << "INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, HospNum, ItemID, SectionID) VALUES ('R2', 'B1', 'H1', 'CBC', 'CH')"
            << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||CH|201@W2||||||\r";
        QTest::newRow("section with a trailing blank")
            << "ZEV_LAB" << "UPDATE laboratory.tblabmaster SET SectionID = '07 '"
            << "ORC|NW|B1|07 /||||^^^^^R||20210301080000|||07|201@W2||||||\r";
        QTest::newRow("QIMBRA ref and visit") << "QIMBRA" << ""
                                              << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||CH|201@W2|RN1|V1||||\r";
        QTest::newRow("TELQUIN without panel") << "TELQUIN" << ""
                                               << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||CH|201@W2|RN1|V1||||\r";
        QTest::newRow("TELQUIN panel") << "TELQUIN" << "UPDATE laboratory.tblabmaster SET ItemID = 'CBC'"
                                       << "ORC|NW|B1|CH/CHEMISTRY||||^^^^^R||20210301080000|||CH|201@W2|RN1|V1|P-HEMA|||\r";
        QTest::newRow("no patient row") << "QIMBRA" << "DELETE FROM laboratory.tblabmaster"
                                        << "ORC|NW|B1|||||^^^^^||||||||||||\r";
    }
    void commonOrder()
    {
        QFETCH(QString, lisId);
        QFETCH(QString, change);
        QFETCH(QString, segment);
        strLISId = lisId;
        strFillerOrdNum = QStringLiteral("<SECTIONID>/<LABSECTION>");
        strEntererLocation = QStringLiteral("<ROOMID>@<WARD>");
        sql(change);
        QCOMPARE(GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 0, 0), segment);
        QVERIFY(env->endCalls.isEmpty());
    }

    // ---- OBR ----

    void observationRequest_data()
    {
        QTest::addColumn<QString>("lisId");
        QTest::addColumn<QString>("settings");  // "key=value;..." of the OBR settings
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("args");   // exam code, universal service id, LIS code
        QTest::addColumn<QString>("fields");     // OBR-4, OBR-5, OBR-14, OBR-15, OBR-16, OBR-18
        const QStringList none{"", "", ""};
        const QString base = QStringLiteral("GLU^GLUCOSE|R||SERUM|D7^DR DFIRST DLAST|201");
        QTest::newRow("defaults") << "ZEV_LAB" << "" << "" << none << base;
        QTest::newRow("exam code") << "ZEV_LAB" << "" << "" << QStringList{"X1", "", ""}
                                   << QString(base).replace("GLU^", "X1^");
        QTest::newRow("code and name template") << "ZEV_LAB" << "usi=<CODE>^<EXAMNAME>" << "" << none
                                                << QString(base).replace("GLU^GLUCOSE", "GLU^GLUCOSE^GLUCOSE");
        QTest::newRow("name left out with an exam code") << "ZEV_LAB" << "usi=<CODE>^<EXAMNAME>:<SAMPLEID>" << ""
                                                         << QStringList{"X1^N1", "", ""}
                                                         << QString(base).replace("GLU^GLUCOSE", "X1^N1^:S9^GLUCOSE");
        QTest::newRow("long exam names are cut")
            << "ZEV_LAB" << "usi=<EXAMNAME>"
            << "UPDATE laboratory.tblabexam SET LabExam = repeat('ABCDEFGHIJ', 6) WHERE LabExamID = 'GLU'" << none
            << QString(base).replace("GLU^GLUCOSE", QStringLiteral("ABCDEFGHIJABCDEFGHIJ^") + QString("ABCDEFGHIJ").repeated(5));
        QTest::newRow("LIS code") << "ZEV_LAB" << "lis=1" << "" << QStringList{"", "", "LG1"}
                                  << QString(base).replace("GLU^GLUCOSE", "LG1");
        QTest::newRow("LIS code and name") << "ZEV_LAB" << "lis=1;usi=<CODE>^<EXAMNAME>" << ""
                                           << QStringList{"", "", "LG1"} << QString(base).replace("GLU^GLUCOSE", "LG1^LG1");
        QTest::newRow("LIS code, exam code given") << "ZEV_LAB" << "lis=1;usi=<CODE>^<EXAMNAME>" << ""
                                                   << QStringList{"X1", "", "LG1"}
                                                   << QString(base).replace("GLU^GLUCOSE", "LG1^");
        QTest::newRow("test list replaces the template") << "ZEV_LAB" << "lis=1" << "" << QStringList{"", "A^B~C^D", "LG1"}
                                                         << QString(base).replace("GLU^GLUCOSE", "A^B~C^D");
        QTest::newRow("blank test list") << "ZEV_LAB" << "" << "" << QStringList{"", "   ", ""} << base;
        QTest::newRow("rush") << "ZEV_LAB" << "" << "UPDATE laboratory.tblabmaster SET Rush = 'S'" << none
                              << QString(base).replace("|R|", "|S|");
        QTest::newRow("received time") << "ZEV_LAB" << "received=ReceivedDate" << "" << none
                                       << QString(base).replace("|R||", "|R|20210301091500|");
        QTest::newRow("received time null") << "ZEV_LAB" << "received=ReceivedDate"
                                            << "UPDATE laboratory.tblabbarcodingMaster SET ReceivedDate = NULL" << none << base;
        QTest::newRow("TELQUIN doctor") << "TELQUIN" << "" << "UPDATE laboratory.tblabmaster SET PhysicianId = '12'"
                                        << none << QString(base).replace("D7^DR DFIRST DLAST", "12-DRX");
        QTest::newRow("KIRVO blank doctor, ward") << "KIRVO" << "" << "UPDATE laboratory.tblabmaster SET PhysicianId = ' '"
                                                  << none
                                                  << QString(base).replace("D7^DR DFIRST DLAST|201", "^DRX|W2^WEST 2");
        QTest::newRow("KIRVO doctor") << "KIRVO" << "" << "" << none
                                      << QString(base).replace("|201", "|W2^WEST 2");
        QTest::newRow("blank doctor") << "ZEV_LAB" << "" << "UPDATE laboratory.tblabmaster SET PhysicianId = ' '" << none
                                      << QString(base).replace("D7^DR DFIRST DLAST", "DRX");
        QTest::newRow("DUV long doctor") << "DUV" << "" << "" << none
                                         << QString(base).replace("D7^DR DFIRST DLAST", "D7^DLAST^DFIRST^M^ ^DR");
        QTest::newRow("QIMBRA long doctor, blank id")
            << "QIMBRA" << "" << "UPDATE laboratory.tblabmaster SET PhysicianId = ' '" << none
            << QString(base).replace("D7^DR DFIRST DLAST", " ^DRX^^^ ^");
    }
    void observationRequest()
    {
        QFETCH(QString, lisId);
        QFETCH(QString, settings);
        QFETCH(QString, change);
        QFETCH(QStringList, args);
        QFETCH(QString, fields);
        strLISId = lisId;
        for (const QString &s : settings.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = s.section(QLatin1Char('='), 0, 0), value = s.section(QLatin1Char('='), 1);
            if (key == QLatin1String("usi"))
                strUniversalServiceId = value;
            else if (key == QLatin1String("lis"))
                bolUseLISCode = true;
            else if (key == QLatin1String("received"))
                strSpecimenReceivedDT = value;
        }
        sql(change);
        GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 0, 0);
        QString source = QStringLiteral("ORH");
        const QString obr = GetOBR(QStringLiteral("R1"), QStringLiteral("3"), source, args[0], args[1], args[2]);
        const QStringList f = fields.split(QLatin1Char('|'));
        QCOMPARE(obr, QStringLiteral("OBR|3|S9||") + f[0] + QLatin1Char('|') + f[1] + QStringLiteral("|20210301083005|||||A|||")
                          + f[2] + QLatin1Char('|') + f[3] + QLatin1Char('|') + f[4] + QStringLiteral("||") + f[5]
                          + QString(25, QLatin1Char('|')) + QLatin1Char('\r'));
        QCOMPARE(source, f[3]);
    }

    void observationRequestWithoutPatientRow()
    {
        db->exec(QStringLiteral("DELETE FROM laboratory.tblabmaster"));
        strOrderControl.clear();
        GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 2, 7);
        QString source = QStringLiteral("ORH");
        bolFileMode = true;
        QCOMPARE(GetOBR(QStringLiteral("R1"), QStringLiteral("2"), source, QStringLiteral("X1"), QStringLiteral("A^B~"),
                        QStringLiteral("L")),
                 QStringLiteral("OBR|2") + fields(10) + QStringLiteral("G") + fields(4) + QStringLiteral("ORH")
                     + fields(28) + QStringLiteral("\r\n"));
        QCOMPARE(source, QStringLiteral("ORH"));
    }

    void placerOrderNumberTemplate()
    {
        strPlacerOrdNum = QStringLiteral("<SECTIONID>-<SAMPLEID>");
        QString source;
        QCOMPARE(GetOBR(QStringLiteral("R1"), QStringLiteral("1"), source, {}, {}, {}).section(QLatin1Char('|'), 2, 2),
                 QStringLiteral("CH-S9"));
    }

    void observationRequestRaisesItsErrors()
    {
        strSpecimenReceivedDT = QStringLiteral("NoSuchColumn");
        QString source;
        try {
            GetOBR(QStringLiteral("R1"), QStringLiteral("1"), source, {}, {}, {});
            QFAIL("GetOBR did not raise");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), platform::err::ItemNotFound);
            QVERIFY2(e.description().startsWith(QStringLiteral("Function GetOBR(): Item cannot be found")),
                     qPrintable(e.description()));
        }
        // No hook, no display, no log, no ending: the caller handles it.
        QVERIFY(window->lines.isEmpty() && window->warnings == 0);
        QVERIFY(errorLog().isEmpty());
        QVERIFY(env->endCalls.isEmpty());
    }

    // ---- NTE, SPM ----

    void noteAndSpecimen()
    {
        for (bool fileMode : {false, true}) {
            bolFileMode = fileMode;
            const QString end = fileMode ? QStringLiteral("\r\n") : QStringLiteral("\r");
            QCOMPARE(GetNTE(QStringLiteral("R1"), QStringLiteral("4")), QStringLiteral("NTE|4||fasting\r"));
            QCOMPARE(GetSPM(QStringLiteral("R1")), QStringLiteral("SPM|1|S9|SERUM") + fields(14)
                                                         + QStringLiteral("20210301083005") + fields(12) + end);
        }
        db->exec(QStringLiteral("UPDATE laboratory.tblabmaster SET NurseRemarks = E'two\\r\\nlines'"));
        QCOMPARE(GetNTE(QStringLiteral("R1"), QStringLiteral("1")), QStringLiteral("NTE|1||two  lines\r"));
        db->exec(QStringLiteral("DELETE FROM laboratory.tblabmaster"));
        QCOMPARE(GetNTE(QStringLiteral("R1"), QStringLiteral("1")), QStringLiteral("NTE|1||\r"));
        QCOMPARE(GetSPM(QStringLiteral("R1")), QStringLiteral("SPM|1") + fields(28) + QStringLiteral("\r\n"));
    }

    void sectionTest()
    {
        QVERIFY(!HasMultipleSections(QStringLiteral("B1")));
        QVERIFY(!HasMultipleSections(QStringLiteral("NONE")));
        db->exec(QStringLiteral("INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, HospNum, ItemID, SectionID) "
                                "VALUES ('R2', 'B1', 'H1', 'CBC', 'HE')"));
        QVERIFY(HasMultipleSections(QStringLiteral("B1")));
        QVERIFY(!HasMultipleSections(QStringLiteral(" B1")));  // the barcode as given
    }

    // ---- the formula hook in ORC-12 and OBR-16 ----

    void formulaFields_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("orc12");
        QTest::addColumn<QString>("obr16");
        QTest::newRow("blank: the fixed layout") << "   " << "CH" << "D7^DR DFIRST DLAST";
        QTest::newRow("two columns") << "Formula = Lab(\"PhysicianId\") & \"^\" & Lab(\"DrLastName\")" << "D7^DLAST"
                                     << "D7^DLAST";
        QTest::newRow("a line break in the value") << "Formula = \"A\" & Chr(13) & Chr(10) & \"B\"" << "A  B" << "A  B";
    }
    void formulaFields()
    {
        QFETCH(QString, formula);
        QFETCH(QString, orc12);
        QFETCH(QString, obr16);
        strORCOrderingProvider = formula;
        strOBROrderingProvider = formula;
        QCOMPARE(GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 0, 0).section(QLatin1Char('|'), 12, 12), orc12);
        QString source;
        QCOMPARE(GetOBR(QStringLiteral("R1"), QStringLiteral("1"), source, {}, {}, {}).section(QLatin1Char('|'), 16, 16),
                 obr16);
        QVERIFY(env->endCalls.isEmpty());
    }

    void formulaErrors()
    {
        const QString broken = QStringLiteral("Formula = * 2");
        strORCOrderingProvider = broken;
        QCOMPARE(GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 0, 0), QString());
        QCOMPARE(env->endCalls.size(), 1);
        QVERIFY(window);
        QCOMPARE(window->lines, QStringList{"QUORVEL: Syntax error"});
        QVERIFY(errorLog().contains("\r\n\r\nSyntax error\r\n"));

        strORCOrderingProvider.clear();
        strOBROrderingProvider = broken;
        QString source;
        try {
            GetOBR(QStringLiteral("R1"), QStringLiteral("1"), source, {}, {}, {});
            QFAIL("GetOBR did not raise");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), 1002L);
            QCOMPARE(e.description(), QStringLiteral("Function GetOBR(): Syntax error"));
            QCOMPARE(e.source(), QStringLiteral("VBScript compilation error"));  // the number and source stay
        }
        QCOMPARE(env->endCalls.size(), 1);
    }

    // ---- the common error path ----

    void buildersEndTheProgramOnAnError_data()
    {
        QTest::addColumn<QString>("builder");
        for (const char *name : {"MSH", "PID", "PV1", "ORC", "NTE", "SPM"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void buildersEndTheProgramOnAnError()
    {
        QFETCH(QString, builder);
        const std::map<QString, std::function<QString()>> builders{
            {"MSH", [] { return GetMSH(QStringLiteral("ORM^O01"), QString()); }},
            {"PID", [] { return GetPID(QStringLiteral("R1")); }},
            {"PV1", [] { return GetPV1(QStringLiteral("R1")); }},
            {"ORC", [] { return GetORC(QStringLiteral("R1"), QStringLiteral("B1"), 0, 0); }},
            {"NTE", [] { return GetNTE(QStringLiteral("R1"), QStringLiteral("1")); }},
            {"SPM", [] { return GetSPM(QStringLiteral("R1")); }},
        };
        objCurrentUser = nullptr;  // no operator object: every database call fails
        QCOMPARE(builders.at(builder)(), QString());
        QCOMPARE(env->endCalls.size(), 1);
        QVERIFY(window);
        QCOMPARE(window->warnings, 1);
        QCOMPARE(window->lines, QStringList{"QUORVEL: Object variable or With block variable not set"});
        const QByteArray log = errorLog();
        QVERIFY(log.contains("Sender: QUORVEL\r\nReceiver: QUORVEL\r\nType: 3\r\nSocket: QUORVEL\r\n"));
        QVERIFY(log.contains("\r\n\r\nObject variable or With block variable not set\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSegmentBuilders)
#include "tst_segmentbuilders.moc"

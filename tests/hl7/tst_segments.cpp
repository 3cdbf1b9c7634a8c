// Recognition and parsing of inbound lines into the segment records, the framing tests and
// formatDT, on the reference database (the sero list and the server clock).
#include "InboundFixture.h"

#include "hl7/MessageDef.h"

#include <QTest>

using Seg = MessageDef::SegmentType;

class TestSegments : public QObject {
    Q_OBJECT

    std::unique_ptr<InboundFixture> fx;
    std::unique_ptr<TestEnvironment> env;

    static const QString kSero;

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<InboundFixture>();
        fx->db.exec(QStringLiteral("INSERT INTO laboratory.tblabserocode(Code) VALUES (?)"), {kSero});
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        fx->journal.clear();
    }
    void cleanup() { env.reset(); }

    void recognition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<QString>("segmentId");  // after the call; "PV1" was recognised before it
        QTest::newRow("empty") << "" << false << "PV1";
        QTest::newRow("two characters") << "OB" << false << "PV1";
        QTest::newRow("lower case") << "obx|1" << false << "PV1";
        QTest::newRow("leading blank") << " OBX|1" << false << "PV1";
        QTest::newRow("unknown id") << "ZZZ|1" << false << "PV1";
        QTest::newRow("four-letter id") << "OBXX|1" << true << "OBX";
        QTest::newRow("id alone") << "OBX" << true << "OBX";
        QTest::newRow("start byte first") << "\x0bMSH|^~\\&|LAB" << true << "MSH";
        // A stray start byte is dropped wherever it stands; it never costs the line a character.
        QTest::newRow("start byte inside") << "OBX|1|\x0b" << true << "OBX";
        QTest::newRow("start byte inside the id") << "OB\x0bX|1" << true << "OBX";
        QTest::newRow("start byte inside, no id") << "XSAC|\x0b" << false << "PV1";
        QTest::newRow("end byte line") << "\x1c" << false << "PV1";
    }
    void recognition()
    {
        QFETCH(QString, line);
        QFETCH(bool, recognised);
        QFETCH(QString, segmentId);
        MessageDef md;
        QVERIFY(md.Valid_Segment(QStringLiteral("PV1")));
        QCOMPARE(md.Is_Valid_Line(line), recognised);
        QCOMPARE(md.SegmentId(), segmentId);
    }

    void getSegmentGoesByTheLastRecognition()
    {
        MessageDef md;
        QVERIFY(!md.getSegment(QStringLiteral("OBX|1|NM")));
        QVERIFY(!md.bolHasOBX);
        QCOMPARE(md.Field(MessageDef::segOBX, 0), QString());

        // The id the recognition left decides the record, not the line's own first characters.
        QVERIFY(md.Valid_Segment(QStringLiteral("NTE")));
        QVERIFY(md.getSegment(QStringLiteral("OBX|7|NM|HGB")));
        QVERIFY(md.bolHasNTE && !md.bolHasOBX);
        QCOMPARE(md.Field(MessageDef::segNTE, 0), QStringLiteral("OBX"));
        QCOMPARE(md.Field(MessageDef::segNTE, 3), QStringLiteral("HGB"));
        QVERIFY(!md.Valid_Segment(QStringLiteral("nte")));
        QCOMPARE(md.SegmentId(), QStringLiteral("NTE"));

        // A new line of the type replaces the whole record; other records keep theirs.
        QVERIFY(md.ValidData(QStringLiteral("\x0bNTE|2")));
        QCOMPARE(md.Field(MessageDef::segNTE, 1), QStringLiteral("2"));
        QCOMPARE(md.Field(MessageDef::segNTE, 3), QString());
        QVERIFY(!md.ValidData(QStringLiteral("nte|3")));
        QCOMPARE(md.Field(MessageDef::segNTE, 1), QStringLiteral("2"));

        md.InitSegDetectors();
        QVERIFY(!md.bolHasNTE);
        QCOMPARE(md.Field(MessageDef::segNTE, 1), QStringLiteral("2"));
    }

    void framing()
    {
        MessageDef md;
        const QString framed = QStringLiteral("\x0bMSH|^~\\&\r\x1c\r");
        QVERIFY(md.Has_VT(framed) && md.Has_FS(framed));
        QVERIFY(!md.Has_VT(QStringLiteral("MSH|\x1c")) && md.Has_FS(QStringLiteral("MSH|\x1c")));
        QCOMPARE(md.Remove_VT(framed), framed.mid(1));
        QCOMPARE(md.Remove_VT(QStringLiteral("AB\x0b")), QStringLiteral("AB"));
        QCOMPARE(md.Remove_VT(QStringLiteral("\x0bOBX|1||GL\x0bU")), QStringLiteral("OBX|1||GLU"));
        QCOMPARE(md.Remove_VT(QStringLiteral("MSH|")), QStringLiteral("MSH|"));
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        const int msh = Seg::segMSH, pid = Seg::segPID, obr = Seg::segOBR, obx = Seg::segOBX, msa = Seg::segMSA;
        QTest::newRow("MSH is shifted by one") << "MSH|^~\\&|ZEV|LAB" << msh << 1 << "^~\\&";
        QTest::newRow("MSH-3") << "MSH|^~\\&|ZEV|LAB" << msh << 2 << "ZEV";
        QTest::newRow("MSH-19 last kept")
            << "MSH|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20" << msh << 18 << "19";
        QTest::newRow("MSA-2") << "MSA|AA|C0000000000042" << msa << 2 << "C0000000000042";
        QTest::newRow("absent field") << "MSA|AA" << msa << 2 << "";
        QTest::newRow("PID-5 without caret") << "PID|1||H1||Reyes|" << pid << 5 << "Reyes";
        QTest::newRow("PID-5 without caret, first name") << "PID|1||H1||Reyes|" << pid << 6 << "";
        QTest::newRow("PID-5 fifth component") << "PID|1||H1||A^B^C^D^E^F|X" << pid << 9 << "E";
        QTest::newRow("PID-6 after the name") << "PID|1||H1||A^B^C^D^E^F|X" << pid << 10 << "X";
        QTest::newRow("PID-3") << "PID|1||H1||A" << pid << 3 << "H1";
        QTest::newRow("OBR-4 code") << "OBR|1|12345||CBC^Blood count" << obr << 44 << "CBC";
        QTest::newRow("OBR-4 whole") << "OBR|1|12345||CBC" << obr << 44 << "CBC";
        QTest::newRow("OBR-4 kept whole") << "OBR|1|12345||CBC^Blood count" << obr << 4 << "CBC^Blood count";
        QTest::newRow("OBR-4 absent") << "OBR|1" << obr << 44 << "";
        QTest::newRow("only the id") << "OBX" << obx << int(MessageDef::obxTestCode) << "";
        QTest::newRow("OBX-3 code") << "OBX|1|NM|WBC^White cells" << obx << int(MessageDef::obxTestCode) << "WBC";
        QTest::newRow("value .5") << "OBX|1|NM|WBC||.5" << obx << int(MessageDef::obxValue) << "0.5";
        QTest::newRow("value -.5") << "OBX|1|NM|WBC||-.5" << obx << int(MessageDef::obxValue) << "-.5";
        QTest::newRow("value blank .5") << "OBX|1|NM|WBC|| .5" << obx << int(MessageDef::obxValue) << "0 .5";
        QTest::newRow("value .5^POS") << "OBX|1|NM|WBC||.5^POS" << obx << int(MessageDef::obxValue) << "0.5";
        QTest::newRow("sero .5^POS") << "OBX|1|ST|" + kSero + "||.5^POS" << obx << int(MessageDef::obxValue)
                                     << "0.5^POS";
        QTest::newRow("value 12^34^56") << "OBX|1|NM|WBC||12^34^56" << obx << int(MessageDef::obxValue) << "12";
        QTest::newRow("sero 12^34^56") << "OBX|1|NM|" + kSero + "^x||12^34^56" << obx << int(MessageDef::obxValue)
                                       << "12^34";
        QTest::newRow("units") << "OBX|1|NM|WBC||5|10\\S\\9/L" << obx << int(MessageDef::obxUnits) << "10^9/L";
        QTest::newRow("units lower-case escape") << "OBX|1|NM|WBC||5|10\\s\\9" << obx << int(MessageDef::obxUnits)
                                                 << "10\\s\\9";
        QTest::newRow("range dash low") << "OBX|1|NM|K||4|mmol|3.5-5.0" << obx << int(MessageDef::obxRangeLow)
                                        << "3.5-5.0";
        QTest::newRow("range dash high") << "OBX|1|NM|K||4|mmol|3.5-5.0" << obx << int(MessageDef::obxRangeHigh)
                                         << "";
        QTest::newRow("range caret low") << "OBX|1|NM|K||4|mmol|3.5^5.0" << obx << int(MessageDef::obxRangeLow)
                                         << "3.5";
        QTest::newRow("range caret high") << "OBX|1|NM|K||4|mmol|3.5^5.0" << obx << int(MessageDef::obxRangeHigh)
                                          << "5.0";
        QTest::newRow("range caret text") << "OBX|1|NM|K||4|mmol|3.5^5.0" << obx << int(MessageDef::obxRangeText)
                                          << "";
        QTest::newRow("range third") << "OBX|1|NM|K||4|mmol|3.5^5.0^normal" << obx << int(MessageDef::obxRangeText)
                                     << "normal";
        const QString full = QStringLiteral("OBX|1|NM|K|2|4|mmol|3^5|H|P|N|F|D12|U13|20260105103000|P15|DOC^Name|"
                                            "M17|E18|20260105104500|X20");
        QTest::newRow("OBX-8") << full << obx << int(MessageDef::obxAbnormalFlags) << "H";
        QTest::newRow("OBX-14") << full << obx << int(MessageDef::obxObservationDT) << "20260105103000";
        QTest::newRow("OBX-15") << full << obx << int(MessageDef::obxProducerId) << "P15";
        QTest::newRow("observer") << full << obx << int(MessageDef::obxObserver) << "DOC";
        QTest::newRow("OBX-17") << full << obx << int(MessageDef::obxMethod) << "M17";
        QTest::newRow("OBX-19") << full << obx << int(MessageDef::obxAnalysisDT) << "20260105104500";
        QTest::newRow("beyond the record") << full << obx << int(MessageDef::OBXFieldCount) << "";
    }
    void fields()
    {
        QFETCH(QString, line);
        QFETCH(int, type);
        QFETCH(int, field);
        QFETCH(QString, value);
        MessageDef md;
        QVERIFY(md.ValidData(line));
        QCOMPARE(md.Field(Seg(type), field), value);
    }

    void recordSizes()
    {
        const int expected[] = {19, 7, 4, 35, 5, 10, 20, 45, 10, 22, 6, 39};
        for (int t = 0; t < MessageDef::SegmentTypeCount; ++t)
            QCOMPARE(MessageDef::FieldCount(Seg(t)), expected[t]);
        MessageDef md;
        QVERIFY(md.ValidData(QStringLiteral("PID|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|"
                                            "25|26|27|28|29|30|31")));
        QCOMPARE(md.Field(MessageDef::segPID, 34), QStringLiteral("30"));
        QCOMPARE(md.Field(MessageDef::segPID, 35), QString());
    }

    // The sero list is asked once per value with a caret, and never for the others.
    void seroAskedOnlyForComponents()
    {
        MessageDef md;
        for (const char *line : {"OBX|1|NM|WBC||", "OBX|1|NM|WBC||5.2", "OBX|1|NM|WBC^x||5^2^3"})
            QVERIFY(md.ValidData(QString::fromLatin1(line)));
        const QList<Call> asked = fx->callsOf(QStringLiteral("Laboratory..Lab_Quorvel_CheckSero"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].args, QStringList{QStringLiteral("WBC")});
    }

    void formatDT_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::newRow("style 3") << "20260105070409" << 3 << "January 05, 2026 7:04:09 AM";
        QTest::newRow("afternoon") << "20261231235959" << 3 << "December 31, 2026 11:59:59 PM";
        QTest::newRow("noon") << "20260705120000" << 3 << "July 05, 2026 12:00:00 PM";
        QTest::newRow("12 characters") << "202601051904" << 3 << "January 05, 2026 7:04:00 PM";
        QTest::newRow("zone and fraction") << "20260105101500.1234+0100" << 3 << "January 05, 2026 10:15:00 AM";
        QTest::newRow("style 1") << "20260105193000" << 1 << "January 05, 2026";
        QTest::newRow("style 2") << "20260105193000" << 2 << "7:30:00 PM";
        QTest::newRow("style 4") << "20260105193000" << 4 << "1/5/2026 7:30 PM";
        QTest::newRow("other style") << "20260105193000" << 0 << "";
        // Read as far as it is valid.
        QTest::newRow("date only") << "20260105" << 3 << "January 05, 2026 12:00:00 AM";
        QTest::newRow("hour only") << "2026010509" << 3 << "January 05, 2026 9:00:00 AM";
        QTest::newRow("hour out of range") << "20260105251500" << 3 << "January 05, 2026 12:00:00 AM";
        QTest::newRow("month out of range") << "20261305101500" << 3 << "";
        QTest::newRow("no such day") << "20260230101500" << 3 << "";
        QTest::newRow("too short") << "2026" << 3 << "";
        QTest::newRow("not digits") << "2026-01-05" << 3 << "";
    }
    void formatDT()
    {
        QFETCH(QString, stamp);
        QFETCH(int, style);
        QFETCH(QString, text);
        MessageDef md;
        QString in = stamp;
        QCOMPARE(md.formatDT(in, qint16(style)), text);
        QCOMPARE(in, stamp);
        QVERIFY(fx->journal.calls.isEmpty());
    }

    void formatDTFillsAnEmptyStampWithTheServerTime()
    {
        fx->db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)));
        MessageDef md;
        QString stamp;
        QCOMPARE(md.formatDT(stamp, 3), QStringLiteral("January 05, 2026 7:04:09 AM"));
        QCOMPARE(stamp, QStringLiteral("20260105070409"));
        fx->db.setServerTime({});
    }
};

const QString TestSegments::kSero = QStringLiteral("HBSAG");

QTEST_MAIN(TestSegments)
#include "tst_segments.moc"

// Result storage on the reference database: the calls a message makes, their arguments, the one
// transaction per message, the acknowledgement dispatch, and the glucose variant.
#include "InboundFixture.h"

#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modMain.h"
#include "hl7/MessageDef.h"

#include <QFile>
#include <QTest>

namespace {

const QString kSaveResult = QStringLiteral("Laboratory..sp_InstrumentSaveDLHemaResult");
const QString kSaveFlag = QStringLiteral("Laboratory..Lab_Barcode_SaveInsFlag");
const QString kSaveGlucose = QStringLiteral("STATION..Nurse_SaveGlucoseResult");

// A segment from its fields by number: seg("OBR", {{2, "123"}, {4, "CBC"}}) is "OBR||123||CBC".
QString seg(const QString &id, const QList<QPair<int, QString>> &fields)
{
    QStringList parts{id};
    for (const auto &[n, value] : fields) {
        while (parts.size() <= n)
            parts << QString();
        parts[n] = value;
    }
    return parts.join(QLatin1Char('|'));
}

QString msh(const QString &controlId)
{
    return QStringLiteral("MSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|%1|P|2.3").arg(controlId);
}

// Lines joined by CR, the last one with a CR after it.
QString message(const QStringList &lines) { return lines.join(QLatin1Char('\r')) + QLatin1Char('\r'); }

const QString kServerTime = QStringLiteral("January 05, 2026 7:04:09 AM");

} // namespace

class TestResults : public QObject {
    Q_OBJECT

    std::unique_ptr<InboundFixture> fx;
    std::unique_ptr<TestEnvironment> env;

    QString errorLog() const
    {
        QFile f(env->programFolder() + QLatin1Char('/') + LogFileName(LogError));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    int count(const QString &sql, const QVariantList &args = {}) { return fx->db.scalar(sql, args).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<InboundFixture>();
        fx->mapExam(QStringLiteral("E-WBC"), QStringLiteral("WHITE BLOOD CELL COUNT"), QStringLiteral("ZEV_LAB"),
                    QStringLiteral("WBC"));
        fx->mapExam(QStringLiteral("E-CBC"), QStringLiteral("COMPLETE BLOOD COUNT"), QStringLiteral("ZEV_LAB"),
                    QStringLiteral("CBC"));
        fx->mapExam(QStringLiteral("E-K"), QStringLiteral("POTASSIUM"), QStringLiteral("OTHER_LIS"), QStringLiteral("XYZ"));
        fx->addChargeSlip(QStringLiteral("12345"), QStringLiteral("CS001"), QStringLiteral("E-CBC"));
        fx->refuseResultsOfTestCodeREFUSED();
        fx->db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)));
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        strLISId = QStringLiteral("ZEV_LAB");
        strEmployeeCode = QStringLiteral("1001");
        fx->journal.clear();
        fx->window.clear();
        // A follow-up of an earlier test must not run (on its dead locals) in this one.
        fx->window.onFollowUp = {};
    }
    void cleanup() { env.reset(); }

    // Every argument of the result procedure for two OBX lines of one spooled message, and the
    // notes around them.
    void aMessageStoresEveryArgument()
    {
        MessageDef md;
        const QString text =
            QStringLiteral("\x0b")
            + message({msh(QStringLiteral("R0001")), seg("PID", {{1, "1"}, {3, "H0001"}, {5, "Reyes^Maria^Santos"}}),
                       seg("ORC", {{1, "RE"}, {2, "12345"}, {11, "VER01"}, {13, "LOC1"}}), "NTE|1||order note",
                       seg("OBR", {{1, "1"},
                                   {2, "12345"},
                                   {4, "CBC^Blood count"},
                                   {22, "20260105110000"},
                                   {32, "INTERP"},
                                   {34, "TECH1"}}),
                       "NTE|1||obr note A", "NTE|2||obr note B",
                       "OBX|1|NM|WBC^White cells||.5|10\\S\\9/L|4.0^11.0^normal|H|P|N|F|||20260105103000||OBS1^Dr",
                       "NTE|1||obx comment 1", "NTE|1||obx comment 2",
                       "OBX|2|NM|XYZ||7|mmol/L|3.5-5.0|L|||||||| ", "NTE|9|| ", "\x1c"});
        QVERIFY(md.HandleInput(text, fx->acknowledgements()));

        const QList<Call> results = fx->callsOf(kSaveResult);
        QCOMPARE(results.size(), 2);
        const QStringList first = {
            "ZEV_LAB", "Reyes, Maria Santos", "12345", kServerTime, "WHITE BLOOD CELL COUNT", "0.5", "10^9/L", "", "",
            "0", "H", "P", "N", "CS001", "1001", "", "VER01", "LOC1", kServerTime, "January 05, 2026 11:00:00 AM",
            "obx comment 2", "11.0", "normal", "4.0", "WBC", "1", "", "CBC", "OBS1", "obr note A\r\nobr note B",
            "obx comment 1\r\nobx comment 2", "order note", "January 05, 2026 10:30:00 AM", "ZEVLAB", "1",
            kServerTime, "January 05, 2026 11:00:00 AM", "INTERP"};
        QCOMPARE(results[0].args, first);
        // No note after it, a blank observer, an unmapped code and a range without carets.
        QStringList second = first;
        second[4] = "XYZ";
        second[5] = "7";
        second[6] = "mmol/L";
        second[10] = "L";
        second[11] = second[12] = "";
        second[20] = "L";
        second[21] = second[22] = "";
        second[23] = "3.5-5.0";
        second[24] = "XYZ";
        second[25] = "2";
        second[28] = "TECH1";
        second[30] = "";
        second[32] = kServerTime;
        QCOMPARE(results[1].args, second);

        // The empty OBR-14 got the server time of the first OBX, in the record.
        QCOMPARE(md.Field(MessageDef::segOBR, 14), QStringLiteral("20260105070409"));

        // Every NTE line is a note of its own; its code is the OBX's when it carries that OBX's set id.
        QList<QStringList> flags;
        for (const Call &c : fx->callsOf(kSaveFlag))
            flags << c.args;
        const QList<QStringList> expectedFlags = {
            {"ZEV_LAB", "", "", "order note"},  // before this message's OBR: the records are still empty
            {"ZEV_LAB", "00012345", "CBC", "obr note A"},
            {"ZEV_LAB", "00012345", "CBC", "obr note B"},
            {"ZEV_LAB", "00012345", "WBC", "obx comment 1"},
            {"ZEV_LAB", "00012345", "WBC", "obx comment 2"},
            {"ZEV_LAB", "00012345", "CBC", " "},
        };
        QCOMPARE(flags, expectedFlags);

        // One transaction around all of it, and it was committed.
        QCOMPARE(fx->sources().first(), QStringLiteral("BeginTrans"));
        QCOMPARE(fx->sources().last(), QStringLiteral("CommitTrans"));
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE SampleId = '12345'"), 2);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentflag WHERE SampleId = '00012345'"), 5);
        QVERIFY(fx->window.lines.isEmpty());

        // A second message without PID, ORC or notes, its last segment without a CR: stored with
        // the patient and the order records of the first; the notes start empty again.
        fx->journal.clear();
        QVERIFY(md.HandleInput(message({msh(QStringLiteral("R0002")), seg("OBR", {{1, "1"}, {2, "777"}, {4, "CBC"}})})
                               + QStringLiteral("OBX|1|NM|WBC||6.1"), fx->acknowledgements()));
        const QList<Call> again = fx->callsOf(kSaveResult);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].args[1], QStringLiteral("Reyes, Maria Santos"));
        QCOMPARE(again[0].args[2], QStringLiteral("777"));
        QCOMPARE(again[0].args[13], QString());  // no charge slip for that sample
        QCOMPARE(again[0].args[16], QStringLiteral("VER01"));
        QCOMPARE(again[0].args[31], QString());
        QCOMPARE(again[0].args[29], QString());
        // The OBX's own stamps are taken first, the OBR's after the two reads.
        const QString now = QStringLiteral("Select getdate() as ServerDateTime");
        QCOMPARE(fx->sources(), (QStringList{"BeginTrans", now, now, "Laboratory..Lab_Barcode_GetInstrumentExamName",
                                             "Laboratory..Lab_Barcode_GetChargeSlip", now, now, kSaveResult,
                                             "CommitTrans"}));
    }

    // The note collections of one order: blank comments add nothing, the ORC notes stay for every
    // OBR under the ORC, a new OBR starts its own notes, and NTE lines at the end of a text without
    // a final CR still belong to the last OBX. An OBR without stamps keeps the server time of its
    // first OBX for its later ones, while each OBX without stamps takes the time of its own turn.
    void notesAndStampsOfAnOrder()
    {
        MessageDef md;
        fx->window.onFollowUp = [&](const QString &, const QString &) {
            fx->db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(8, 0, 0)));
        };
        const QString text = message({"ORC|RE|600", "NTE|1||orc A", "NTE|1|| ", "NTE|1||orc B",
                                      "OBR|1|600||CBC", "NTE|1||obr 1",
                                      "OBX|1|NM|WBC||5|||H", "NTE|1||first", "NTE|1||  ",
                                      "MSA|AA|C1",
                                      "OBX|2|NM|HGB||14|||L",
                                      "OBR|2|600||CBC",
                                      "OBX|3|NM|PLT||250"})
                             + QStringLiteral("NTE|3||last");
        const bool applied = md.HandleInput(text, fx->acknowledgements());
        fx->db.setServerTime(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)));
        QVERIFY(applied);

        const QString later = QStringLiteral("January 05, 2026 8:00:00 AM");
        const QList<Call> results = fx->callsOf(kSaveResult);
        QCOMPARE(results.size(), 3);
        struct Expected {
            QString remark, obrNotes, obxNotes, analysed, received;
        };
        const Expected expected[] = {
            {"H", "obr 1", "first", kServerTime, kServerTime},
            {"L", "obr 1", "", later, kServerTime},
            {"last", "", "last", later, later},
        };
        for (int r = 0; r < 3; ++r) {
            const QStringList &a = results[r].args;
            QCOMPARE(a[20], expected[r].remark);
            QCOMPARE(a[29], expected[r].obrNotes);
            QCOMPARE(a[30], expected[r].obxNotes);
            QCOMPARE(a[31], QStringLiteral("orc A\r\norc B"));
            QCOMPARE(a[3], expected[r].analysed);
            QCOMPARE(a[32], expected[r].analysed);
            for (int received : {18, 19, 35, 36})
                QCOMPARE(a[received], expected[r].received);
        }
    }

    void patientName_data()
    {
        QTest::addColumn<QString>("pid5");
        QTest::addColumn<QString>("name");
        QTest::newRow("full") << "Reyes^Maria^Santos" << "Reyes, Maria Santos";
        QTest::newRow("no middle") << "Reyes^Maria" << "Reyes, Maria";
        QTest::newRow("last only") << "Reyes" << "Reyes,";
        QTest::newRow("first only") << "^Maria" << ", Maria";
        QTest::newRow("middle only") << "^^Santos" << "";
        QTest::newRow("none") << "" << "";
        QTest::newRow("blanks around") << " Reyes ^Maria " << "Reyes , Maria";
    }
    void patientName()
    {
        QFETCH(QString, pid5);
        QFETCH(QString, name);
        MessageDef md;
        QVERIFY(md.HandleInput(message({seg("PID", {{5, pid5}}), "OBR|1|5|", "OBX|1|NM|WBC||1"}),
                               fx->acknowledgements()));
        QCOMPARE(fx->callsOf(kSaveResult).value(0).args.value(1), name);
    }

    // Placer order numbers of digits are padded for the notes; other sample ids go unchanged.
    void noteSampleIds_data()
    {
        QTest::addColumn<QString>("placer");
        QTest::addColumn<QString>("sample");
        QTest::newRow("short") << "42" << "00000042";
        QTest::newRow("eight") << "12345678" << "12345678";
        QTest::newRow("longer") << "1234567890" << "1234567890";
        QTest::newRow("blanks") << " 42 " << "00000042";
        QTest::newRow("letters") << "S-42" << "S-42";
        QTest::newRow("decimal") << "4.2" << "4.2";
        QTest::newRow("empty") << "" << "";
    }
    void noteSampleIds()
    {
        QFETCH(QString, placer);
        QFETCH(QString, sample);
        MessageDef md;
        QVERIFY(md.HandleInput(message({seg("OBR", {{2, placer}, {4, "CBC"}}), "NTE|1||note"}),
                               fx->acknowledgements()));
        QCOMPARE(fx->callsOf(kSaveFlag).value(0).args, (QStringList{"ZEV_LAB", sample, "CBC", "note"}));
    }

    void acknowledgements_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("tagged");
        QTest::addColumn<QStringList>("resent");
        const QStringList id{"C0000000000042"};
        QTest::newRow("AA") << "AA" << id << QStringList();
        QTest::newRow("CA") << "CA" << id << QStringList();
        QTest::newRow("AE") << "AE" << QStringList() << id;
        QTest::newRow("CE") << "CE" << QStringList() << id;
        QTest::newRow("AR") << "AR" << QStringList() << QStringList();
        QTest::newRow("CR") << "CR" << QStringList() << QStringList();
    }
    void acknowledgements()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, tagged);
        QFETCH(QStringList, resent);
        MessageDef md;
        bool openDuringFollowUp = false;
        fx->window.onFollowUp = [&](const QString &, const QString &) { openDuringFollowUp = ResultTransactionOpen(); };
        QVERIFY(md.HandleInput(QStringLiteral("\x0b") + message({msh("A1"), "MSA|" + code + "|C0000000000042", "\x1c"}),
                               fx->acknowledgements()));
        QCOMPARE(fx->window.tagged, tagged);
        QCOMPARE(fx->window.resent, resent);
        QCOMPARE(openDuringFollowUp, !tagged.isEmpty() || !resent.isEmpty());
        QVERIFY(!ResultTransactionOpen());
        QCOMPARE(fx->sources(), (QStringList{"BeginTrans", "CommitTrans"}));
    }

    // A text without CR is taken as applied with nothing parsed, in an empty transaction.
    void textWithoutCarriageReturn_data()
    {
        QTest::addColumn<QString>("lis");
        QTest::newRow("laboratory") << "ZEV_LAB";
        QTest::newRow("glucose") << "GLUC-POCT";
    }
    void textWithoutCarriageReturn()
    {
        QFETCH(QString, lis);
        strLISId = lis;
        MessageDef md;
        for (const QString &text : {QStringLiteral("MSH|^~\\&|Z\nOBX|10|NM|WBC||5"), QString()}) {
            fx->journal.clear();
            QVERIFY(md.HandleInput(text, fx->acknowledgements()));
            QCOMPARE(fx->sources(), (QStringList{"BeginTrans", "CommitTrans"}));
            QVERIFY(!md.bolHasMSH && !md.bolHasOBX);
        }
    }

    // An error in the third OBX takes back the results, the notes and the follow-up's work of the
    // whole message, reports it, and the same text applies once the fault is gone.
    void aFailureRollsBackTheWholeMessage()
    {
        MessageDef md;
        fx->window.onFollowUp = [&](const QString &, const QString &id) {
            SQLConnection().Execute(kSaveFlag, {"ZEV_LAB", "TAGGED", id, "follow-up"});
        };
        const QString text = message({msh("F1"), "MSA|AA|C0000000000077", seg("OBR", {{2, "9001"}, {4, "CBC"}}),
                                      "OBX|1|NM|WBC||5", "NTE|1||first", "OBX|2|NM|HGB||14", "NTE|2||second",
                                      "OBX|3|NM|REFUSED||1", "OBX|4|NM|PLT||250"});
        // Another handler that runs in the message's first yield: it sees the result transaction
        // open, and what it writes goes with the message.
        bool openInYield = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                openInYield = ResultTransactionOpen();
                SQLConnection().Execute(kSaveFlag, {"ZEV_LAB", "TAGGED", "YIELD", "other handler"});
            },
            Qt::QueuedConnection);
        QVERIFY(!md.HandleInput(text, fx->acknowledgements()));
        QVERIFY(openInYield);

        const QString sample9001 = QStringLiteral("SampleId IN ('9001', '00009001', 'TAGGED')");
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE " + sample9001), 0);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentflag WHERE " + sample9001), 0);
        QCOMPARE(fx->callsOf(kSaveResult).size(), 3);  // the fourth was never reached
        QCOMPARE(fx->sources().last(), QStringLiteral("RollbackTrans"));
        QVERIFY(!fx->connection.InTransaction());
        QVERIFY(!ResultTransactionOpen());

        QVERIFY(fx->window.warning);  // the connection-error hook ran
        const QString shown = fx->window.lines.value(0);
        QVERIFY2(shown.startsWith(QStringLiteral("QUORVEL: ")) && shown.contains(QStringLiteral("Result REFUSED refused")),
                 qPrintable(shown));
        const QString log = errorLog();
        QVERIFY(log.contains(QStringLiteral("Sender: QUORVEL\r\nReceiver: QUORVEL\r\nType: 3\r\nSocket: QUORVEL")));
        QVERIFY(log.contains(shown.mid(9)));
        // The records keep what was parsed before the error.
        QCOMPARE(md.Field(MessageDef::segOBX, MessageDef::obxTestCode), QStringLiteral("REFUSED"));

        fx->db.exec(QStringLiteral("ALTER TABLE laboratory.tblabinstrumentresult DISABLE TRIGGER t_refuse"));
        QVERIFY(md.HandleInput(text, fx->acknowledgements()));
        fx->db.exec(QStringLiteral("ALTER TABLE laboratory.tblabinstrumentresult ENABLE TRIGGER t_refuse"));
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE " + sample9001), 4);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentflag WHERE " + sample9001), 3);
    }

    // A reconnection in a yield reopens the connection, or puts a new operator object with a
    // connection of its own in place, and the open transaction is lost with it: the message fails
    // rather than storing its remaining lines outside it as if all were applied.
    void aReopenedConnectionFailsTheMessage_data()
    {
        QTest::addColumn<bool>("replaceOperator");
        QTest::newRow("connection reopened") << false;
        QTest::newRow("operator object replaced") << true;
    }
    void aReopenedConnectionFailsTheMessage()
    {
        QFETCH(bool, replaceOperator);
        MessageDef md;
        platform::Connection other;
        other.Open(fx->db.settings());
        TestOperator replacement(&other);
        fx->window.onFollowUp = [&](const QString &, const QString &) {
            if (replaceOperator)
                objCurrentUser = &replacement;
            else
                fx->connection.Open(fx->db.settings());
        };
        const bool applied = md.HandleInput(
            message({seg("OBR", {{2, "9100"}, {4, "CBC"}}), "OBX|1|NM|WBC||5", "MSA|AA|C1", "OBX|2|NM|HGB||14"}),
           fx->acknowledgements());
        objCurrentUser = &fx->op;
        QVERIFY(!applied);
        QVERIFY(!fx->connection.InTransaction());
        QCOMPARE(fx->callsOf(kSaveResult).size(), 1);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE SampleId = '9100'"), 0);
        QCOMPARE(fx->window.lines.value(0),
                 QStringLiteral("QUORVEL: The connection was reset while the result was being stored."));
    }

    // A message stored in a yield of another one is refused: the outer message keeps its own
    // transaction and what waits for its commit, and the inner one is left for the next pass.
    void aMessageInsideAnotherWaits()
    {
        MessageDef md;
        bool innerApplied = true, followedUp = false;
        fx->window.onFollowUp = [&](const QString &, const QString &) {
            AfterResultCommit([&] { followedUp = true; });
            innerApplied = md.HandleInput(message({seg("OBR", {{2, "9200"}, {4, "CBC"}}), "OBX|1|NM|WBC||5"}),
                                          fx->acknowledgements());
        };
        QVERIFY(md.HandleInput(message({seg("OBR", {{2, "9201"}, {4, "CBC"}}), "MSA|AA|C3", "OBX|1|NM|HGB||14"}),
                               fx->acknowledgements()));
        QVERIFY(!innerApplied);
        QVERIFY(followedUp);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE SampleId = '9201'"), 1);
        QCOMPARE(count("SELECT count(*) FROM laboratory.tblabinstrumentresult WHERE SampleId = '9200'"), 0);
        QVERIFY(!ResultTransactionOpen());
    }

    // Without an operator object nothing is begun; the error is reported and the file kept.
    void noConnectionIsAFailure()
    {
        objCurrentUser = nullptr;
        MessageDef md;
        QVERIFY(!md.HandleInput(message({"OBX|1|NM|WBC||5"}), fx->acknowledgements()));
        objCurrentUser = &fx->op;
        QVERIFY(fx->journal.calls.isEmpty());
        QCOMPARE(fx->window.lines, QStringList{"QUORVEL: Object variable or With block variable not set"});
    }

    // Point-of-care glucose: only set id "10" is stored, each with its own comment; every NTE is a
    // note as in the laboratory mode, and nothing of the laboratory's result path is called.
    void glucoseResults()
    {
        strLISId = QStringLiteral("GLUC-POCT");
        MessageDef md;
        const QString text = message({
            msh("G1"),
            seg("PID", {{3, "P0001"}, {5, "Cruz^Ana"}}),
            seg("ORC", {{1, "RE"}, {2, "54321"}}),
            "NTE|1||orc note",
            seg("OBR", {{2, "54321"}, {4, "POCT^Glucose"}, {34, "TECH1"}}),
            "OBX|10|NM|GLU||.5|mmol/L|3.9^7.8|N||||||||NURSE1",
            "NTE|10||check again",
            "OBX|010|NM|GLU||5.0|mmol/L",
            "NTE|010||after 010",
            "OBX| 10|NM|GLU||5.1|mmol/L",
            "NTE|1||after blank 10",
            "OBX|1|NM|GLU||5.2|mmol/L",
            "NTE|1||after 1",
            seg("OBR", {{2, "54322"}, {4, "POCT"}, {34, "TECH2"}}),
            "OBX|10|NM|GLU||6.2|mmol/L|3.9^7.8|H",
        });
        QVERIFY(md.HandleInput(text, fx->acknowledgements()));

        QList<QStringList> saved;
        for (const Call &c : fx->callsOf(kSaveGlucose))
            saved << c.args;
        const QList<QStringList> expected = {
            {"P0001", "54321", "0.5", "mmol/L", "10", "3.9", "NURSE1", "check again"},
            {"P0001", "54322", "6.2", "mmol/L", "10", "3.9", "TECH2", "H"},
        };
        QCOMPARE(saved, expected);

        QList<QStringList> flags;
        for (const Call &c : fx->callsOf(kSaveFlag))
            flags << c.args;
        const QList<QStringList> expectedFlags = {
            {"GLUC-POCT", "", "", "orc note"},
            {"GLUC-POCT", "00054321", "GLU", "check again"},
            {"GLUC-POCT", "00054321", "GLU", "after 010"},
            {"GLUC-POCT", "00054321", "POCT", "after blank 10"},
            {"GLUC-POCT", "00054321", "GLU", "after 1"},
        };
        QCOMPARE(flags, expectedFlags);

        for (const char *unused : {"Laboratory..Lab_Barcode_GetInstrumentExamName",
                                   "Laboratory..Lab_Barcode_GetChargeSlip", "Laboratory..sp_InstrumentSaveDLHemaResult"})
            QVERIFY(!fx->sources().contains(QLatin1String(unused)));
        QCOMPARE(count("SELECT count(*) FROM station.tbglucoseresult WHERE PatientId = 'P0001'"), 2);
    }
};

QTEST_MAIN(TestResults)
#include "tst_results.moc"

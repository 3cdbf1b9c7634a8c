/*
 * Compares the segments that MessageDef's Create_ methods join from their parameters with the
 * exact text expected, terminator included. The tests share the object behind objMessageDef and
 * the global bolFileMode, which decides whether EVN and PV1 end in CR or in CR LF. A test that
 * changes the flag relies on cleanup to put socket mode back, and the tests that never set it
 * expect socket mode.
 */
#include "core/ProgramSettings.h"
#include "hl7/MessageDef.h"

#include <QTest>

// The joiners put values in exactly as given; only the terminator depends on the connection mode.
class TestJoiners : public QObject {
    Q_OBJECT

    const QString e;

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, even when a failed QCOMPARE has
    // returned early, so a file mode left on cannot reach the next test.
    void cleanup() { bolFileMode = false; }

    // Of these four segments only EVN and PV1 change with the mode; NTE and MSA end in a single CR
    // in both. The 1 in PV1 comes from the joiner itself, since the test passes nine empty values
    // after the segment name.
    void terminatorsByMode_data()
    {
        QTest::addColumn<bool>("fileMode");
        QTest::addColumn<QString>("nte");
        QTest::addColumn<QString>("evn");
        QTest::addColumn<QString>("pv1");
        QTest::addColumn<QString>("msa");
        QTest::newRow("socket") << false << "NTE|1||abc\r" << "EVN|O01\r" << "PV1|1|||||||||\r" << "MSA|AA|C1||||\r";
        QTest::newRow("file") << true << "NTE|1||abc\r" << "EVN|O01\r\n" << "PV1|1|||||||||\r\n" << "MSA|AA|C1||||\r";
    }
    void terminatorsByMode()
    {
        QFETCH(bool, fileMode);
        QFETCH(QString, nte);
        QFETCH(QString, evn);
        QFETCH(QString, pv1);
        QFETCH(QString, msa);
        bolFileMode = fileMode;
        MessageDef &m = objMessageDef();
        QCOMPARE(m.Create_NTE("NTE", "1", e, "abc"), nte);
        QCOMPARE(m.Create_EVN("EVN", "O01"), evn);
        QCOMPARE(m.Create_PV1("PV1", e, e, e, e, e, e, e, e, e), pv1);
        QCOMPARE(m.Create_MSA("MSA", "AA", "C1", e, e, e, e), msa);
    }

    // Every joiner puts each parameter into its own field, in order: numbering the parameters
    // shows a field that was dropped, doubled or moved.
    void everyParameterInItsField()
    {
        MessageDef &m = objMessageDef();
        // Builds the expected segment: numbered("NTE", 3) gives "NTE|1|2|3" and a CR, with no bar
        // after the last field. The lone CR is right only in socket mode for segments whose
        // terminator follows the mode.
        const auto numbered = [](const QString &id, int n, const QString &first = {}) {
            QStringList fields{id};
            if (!first.isEmpty())
                fields << first;
            for (int i = 1; i <= n; ++i)
                fields << QString::number(i);
            return fields.join(QLatin1Char('|')) + QLatin1Char('\r');
        };
// The # operator turns the argument into a string literal, as QStringLiteral requires, so N(14) is
// the text "14" and each argument shows its own field number.
#define N(i) QStringLiteral(#i)
        QCOMPARE(m.Create_MSH("MSH", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18)),
                 numbered("MSH", 18));
        QCOMPARE(m.Create_MSA("MSA", N(1), N(2), N(3), N(4), N(5), N(6)), numbered("MSA", 6));
        QCOMPARE(m.Create_NTE("NTE", N(1), N(2), N(3)), numbered("NTE", 3));
        // The second parameter is given as the number 2, not as text, and must still come out as
        // "2" in its field.
        QCOMPARE(m.Create_PID("PID", N(1), 2, N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), N(19), N(20), N(21), N(22), N(23), N(24), N(25),
                              N(26), N(27), N(28), N(29), N(30)),
                 numbered("PID", 30));
        // The arguments start at 2 because the joiner fills field 1 with its own constant 1; nine
        // values therefore give ten fields.
        QCOMPARE(m.Create_PV1("PV1", N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10)),
                 QStringLiteral("PV1|1|2|3|4|5|6|7|8|9|10\r"));
        QCOMPARE(m.Create_ORC("ORC", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), N(19)),
                 numbered("ORC", 19));
        QCOMPARE(m.Create_OBR("OBR", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), N(19), N(20), N(21), N(22), N(23), N(24), N(25),
                              N(26), N(27), N(28), N(29), N(30), N(31), N(32), N(33), N(34), N(35), N(36), N(37),
                              N(38), N(39), N(40), N(41), N(42), N(43)),
                 numbered("OBR", 43));
        QCOMPARE(m.Create_TCD("TCD", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9)), numbered("TCD", 9));
        QCOMPARE(m.Create_OBX("OBX", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), N(19)),
                 numbered("OBX", 19));
        QCOMPARE(m.Create_EQU("EQU", N(1), N(2), N(3), N(4), N(5)), numbered("EQU", 5));
        QCOMPARE(m.Create_SAC("SAC", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), N(19), N(20), N(21), N(22), N(23), N(24), N(25),
                              N(26), N(27), N(28), N(29), N(30), N(31), N(32), N(33), N(34), N(35), N(36), N(37),
                              N(38)),
                 numbered("SAC", 38));
        // Field 19 is passed as a plain integer and must appear as "19", like the text values
        // around it.
        QCOMPARE(m.Create_SPM("SPM", N(1), N(2), N(3), N(4), N(5), N(6), N(7), N(8), N(9), N(10), N(11), N(12), N(13),
                              N(14), N(15), N(16), N(17), N(18), 19, N(20), N(21), N(22), N(23), N(24), N(25), N(26),
                              N(27), N(28), N(29)),
                 numbered("SPM", 29));
#undef N
        // Even with all four values filled in, the result is empty: neither a segment name nor a
        // terminator is written.
        QCOMPARE(m.Create_PCD("PCD", "1", "2", "3", "4"), QString());
    }

    // With "a|b" as the third argument, the comment text moves from field 3 to field 4, so a
    // caller that needs escaping must do it before calling. The CR LF inside the text stays, and
    // the terminator adds another CR after it.
    void valuesAreNotEscaped()
    {
        // A "|" in a value adds fields; "^", "~", "\" and line breaks pass as they are.
        QCOMPARE(objMessageDef().Create_NTE("NTE", "1", "a|b", "^~\\\r\n"), QStringLiteral("NTE|1|a|b|^~\\\r\n\r"));
        // The two untyped parameters give the text form of what they get; NULL gives nothing.
        QCOMPARE(objMessageDef().Create_SPM("SPM", "1", e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, QVariant(),
                                            e, e, e, e, e, e, e, e, e, "X"),
                 QStringLiteral("SPM|1||||||||||||||||||||||||||||X\r"));
    }

    // The same object is used while the flag goes off, on and off again. A joiner that kept the
    // mode from its first call would fail the second comparison, and one that kept file mode once
    // set would fail the third.
    void modeIsReadAtEveryCall()
    {
        MessageDef &m = objMessageDef();
        QCOMPARE(m.Create_EVN("EVN", "O01"), QStringLiteral("EVN|O01\r"));
        bolFileMode = true;
        QCOMPARE(m.Create_EVN("EVN", "O01"), QStringLiteral("EVN|O01\r\n"));
        bolFileMode = false;
        QCOMPARE(m.Create_EVN("EVN", "O01"), QStringLiteral("EVN|O01\r"));
    }
};

QTEST_APPLESS_MAIN(TestJoiners)
#include "tst_joiners.moc"

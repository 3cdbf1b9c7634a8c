/*
 * Runs operator formulas through RunFormatElement over one fixed patient row and compares the text
 * form of the value, or the number of the platform::Error raised. The data functions supply the
 * formula texts, and run builds a new Recordset for each of them, so one formula cannot affect the
 * row of the next. The clock is fixed before the first test because the formulas that read Now,
 * Date or Time expect values tied to that moment.
 */
#include "hl7/FormulaHook.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Recordset.h"
#include "platform/vbscript/ScriptControl.h"

#include <QDateTime>
#include <QTest>

// The formula hook over a patient row as the patient-info procedure gives it.
class TestFormulaHook : public QObject {
    Q_OBJECT

    static platform::Recordset patientRow()
    {
        // Several formulas depend on these exact values: the blanks around LastName and after
        // SectionID need Trim, the lower-case Sex needs UCase, and MiddleName is a null variant of
        // type QString, which stands for a NULL column.
        return platform::Recordset(
            {"HospNum", "LastName", "MiddleName", "Sex", "SectionID", "PhysicianId", "Doctor", "Birthdate"},
            {{QStringLiteral("H1"), QStringLiteral("  Dela Cruz "), QVariant(QMetaType::fromType<QString>()),
              QStringLiteral("f"), QStringLiteral("07 "), QStringLiteral("D7"), QStringLiteral("DLAST, DFIRST"),
              QDateTime(QDate(1980, 2, 3), QTime(0, 0))}});
    }
    // Comparing by text lets one string column hold the expectation for strings and numbers alike:
    // the year subtraction is expected as "46".
    static QString run(const QString &formula)
    {
        platform::Recordset lab = patientRow();
        return platform::ScriptValueText(RunFormatElement(lab, formula));
    }

private Q_SLOTS:
    // The clock that Now, Date and Time read: 5 January 2026, 7:04:09 in the morning.
    void initTestCase() { platform::setFixedNow(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9))); }
    void cleanupTestCase() { platform::setFixedNow(QDateTime()); }

    // The type is checked apart from the text because an invalid variant would also read as an
    // empty string.
    void blankFormulaRunsNothing()
    {
        platform::Recordset lab = patientRow();
        for (const QString &blank : {QString(), QStringLiteral("   ")}) {
            const QVariant v = RunFormatElement(lab, blank);
            QCOMPARE(v.metaType(), QMetaType::fromType<QString>());
            QCOMPARE(v.toString(), QString());
        }
    }

    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("value");
        QTest::newRow("two columns") << "Formula = Lab(\"PhysicianId\") & \"^\" & Lab(\"Doctor\")" << "D7^DLAST, DFIRST";
        QTest::newRow("by index and Fields") << "Formula = Lab(0) & \"/\" & Lab.Fields(\"Sex\").Value" << "H1/f";
        QTest::newRow("never assigned") << "Dim x\r\nx = 1" << "";
        QTest::newRow("null joins as nothing") << "Formula = \"[\" & Lab(\"MiddleName\") & \"]\"" << "[]";
        QTest::newRow("IsNull") << "If IsNull(Lab(\"MiddleName\")) Then Formula = \"none\"" << "none";
        QTest::newRow("If ElseIf") << "If Lab(\"Sex\") = \"m\" Then\r\nFormula = \"M\"\r\nElseIf UCase(Lab(\"Sex\")) = \"F\" "
                                      "Then\r\nFormula = \"FEMALE\"\r\nElse\r\nFormula = \"?\"\r\nEnd If"
                                   << "FEMALE";
        // Trim turns "07 " into "07", which matches the second Case. Untrimmed, the value would
        // fall through to Case Else and give "Z".
        QTest::newRow("Select Case") << "Select Case Trim(Lab(\"SectionID\"))\r\nCase \"01\", \"02\"\r\nFormula = \"A\"\r\n"
                                        "Case \"07\"\r\nFormula = \"SEC7\"\r\nCase Else\r\nFormula = \"Z\"\r\nEnd Select"
                                     << "SEC7";
        // n becomes "Dela Cruz", InStr finds the blank at 5, and Mid from 6 gives "Cruz".
        QTest::newRow("Trim Mid InStr") << "Dim n: n = Trim(Lab(\"LastName\"))\r\n"
                                           "Formula = Mid(n, InStr(n, \" \") + 1) & \",\" & Left(n, 4)"
                                        << "Cruz,Dela";
        QTest::newRow("date column") << "Formula = Year(Lab(\"Birthdate\")) & \"-\" & Month(Lab(\"Birthdate\")) & \"-\" & "
                                        "Day(Lab(\"Birthdate\"))"
                                     << "1980-2-3";
        // The language's own functions written without parentheses are functions, not empty variables.
        QTest::newRow("years since the birth year") << "Formula = Year(Now) - Year(Lab(\"Birthdate\"))" << "46";
        QTest::newRow("month and day of Date") << "Formula = Month(Date) & \"/\" & Day(Date)" << "1/5";
        QTest::newRow("hour of Time") << "Formula = Hour(Time)" << "7";
        // Full Unicode upper-casing would turn the sharp s into "SS" and give a length of 7; here
        // the text stays at 6 characters.
        QTest::newRow("upper case keeps each character") << "Formula = UCase(\"Stra\u00dfe\") & Len(UCase(\"Stra\u00dfe\"))"
                                                        << "STRA\u00dfE6";
        // The underscore carries the statement over to the next line, and the colon ends it before
        // Rem.
        QTest::newRow("comment and continuation") << "' the doctor\r\nFormula = Lab(\"PhysicianId\") _\r\n & \"!\" : Rem done"
                                                  << "D7!";
    }
    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, value);
        try {
            QCOMPARE(run(formula), value);
        } catch (const platform::Error &e) {
            QFAIL(qPrintable(QStringLiteral("%1 %2").arg(e.number()).arg(e.description())));
        }
    }

    // The first two formulas are malformed. The other two are well formed and fail on the row: one
    // names a missing column, the other multiplies "H1". The L suffix is required because a row's
    // value must have exactly the type of its column, long.
    void errorsReachTheCaller_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<long>("number");
        QTest::newRow("syntax error") << "Formula = * 2" << 1002L;
        QTest::newRow("expected )") << "Formula = (Lab(\"HospNum\"" << 1006L;
        QTest::newRow("unknown column") << "Formula = Lab(\"NoSuchColumn\")" << 3265L;
        QTest::newRow("type mismatch") << "Formula = Lab(\"HospNum\") * 2" << 13L;
    }
    // QFAIL after run keeps a formula that raises nothing from passing.
    void errorsReachTheCaller()
    {
        QFETCH(QString, formula);
        QFETCH(long, number);
        try {
            run(formula);
            QFAIL("no error raised");
        } catch (const platform::Error &e) {
            QCOMPARE(e.number(), number);
            QVERIFY(!e.description().isEmpty());
        }
    }
};

QTEST_APPLESS_MAIN(TestFormulaHook)
#include "tst_formulahook.moc"

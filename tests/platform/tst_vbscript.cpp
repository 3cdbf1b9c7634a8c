/*
 * Runs small VBScript texts through ScriptControl and checks the value or the error that comes
 * back. The data-driven tests supply a formula body, which formatElement wraps in a function, adds
 * to a fresh control and runs with one sample row as Lab. Tests of dates fix the engine's clock
 * first, and cleanup resets it after each test row. Other tests drive a control directly, to
 * follow its globals, its argument passing and the limits on nesting, work and memory that stop a
 * runaway script.
 */
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/vbscript/ScriptControl.h"

#include <QTest>

using platform::Error;
using platform::Recordset;
using platform::ScriptControl;

namespace {
// A QVariant with the type QString but no value. Scripts see it as Null, which is not the same as
// an empty text: IsNull is True for it and a comparison with "" is not.
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A row shaped like the patient-info row the order builders hand to formulas.
Recordset patientRow()
{
    // Names and values are matched by position, 16 of each. The tests also use the positions and
    // the count: Lab(2) is LastName and Fields.Count gives 16.
    const QStringList columns = {"HospNum", "SampleId", "LastName", "FirstName", "MiddleName", "Birthdate",
                                 "Sex", "RoomId", "Ward", "PhysicianId", "Doctor", "SectionID",
                                 "Rush", "RequestDate", "Idnum", "RefNum"};
    // The values are picked for their edge cases: MiddleName and Rush are Null, PhysicianId and
    // SectionID carry blanks, Sex is in lower case, Birthdate is at midnight, and Idnum is a
    // number while RefNum is a text with leading zeros.
    const QVector<QVariant> row = {"H1", "S9", "LAST", "FIRST", nullText(), QDateTime(QDate(1980, 2, 3), QTime(0, 0)),
                                   "f", "201", "W2", "  D7 ", "DR X", "07 ",
                                   nullText(), QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)), 1234, "0042"};
    return Recordset(columns, {row});
}

// The formula wrapped and run the way the order builders run it.
QVariant formatElement(const QString &formula)
{
    // A new control for each call, so neither globals nor functions of one formula can be seen by
    // the next.
    ScriptControl script;
    script.setLanguage(QStringLiteral("VBScript"));
    // The wrapper declares Formula itself, so a formula must assign it and not declare it. The
    // formula sits on lines of its own, which lets it hold several statements, and the line after
    // it copies Formula into the function's result.
    script.AddCode(QStringList{QStringLiteral("Function FormatElement (Lab) "), QStringLiteral("Dim Formula "),
                               formula + QLatin1Char(' '), QStringLiteral("  FormatElement = Formula "),
                               QStringLiteral("End Function")}
                       .join(QStringLiteral("\r\n")));
    return script.Run(QStringLiteral("FormatElement"), {QVariant::fromValue(patientRow())});
}

// The clock that formulas read through Now, Date, Time and Timer: Monday 5 January 2026, a quarter
// second past 7:04:09.
const QDateTime fixedNow(QDate(2026, 1, 5), QTime(7, 4, 9, 250));

// Turns a thrown Error into a value that can be compared. If nothing is thrown the number is 0, so
// a missing error shows as a failed comparison with the text "no error".
Error errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e;
    }
    return Error(0, QStringLiteral("no error"));
}
} // namespace

class TestVbscript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        // The text is read as UTF-8, so formulas can hold characters beyond ASCII.
        auto row = [](const char *name, const char *formula, const QString &expected) {
            QTest::newRow(name) << QString::fromUtf8(formula) << expected;
        };
        // The record set view.
        row("two columns", R"(Formula = Lab("LastName") & "^" & Lab("FirstName"))", "LAST^FIRST");
        row("Fields().Value", R"(Formula = Lab.Fields("HospNum").Value)", "H1");
        // Ordinals count from 0, so 0, 1 and 2 give HospNum, SampleId and LastName.
        row("by ordinal", R"(Formula = Lab(0) & Lab.Fields(1) & Lab.Fields.Item(2))", "H1S9LAST");
        row("name without case", R"(Formula = Lab("hOSPnUM").Value)", "H1");
        row("field name and count", R"(Formula = Lab(2).Name & Lab.Fields.Count)", "LastName16");
        // Null and Empty.
        row("Null & text", R"(Formula = Lab("MiddleName") & "x")", "x");
        // The + operator hands Null on, while & treats it as an empty text. The expected text is
        // empty because ScriptValueText writes Null as nothing.
        row("Null + 1", R"(Formula = Lab("MiddleName") + 1)", "");
        row("IsNull", R"(Formula = IsNull(Lab("MiddleName")) & IsNull(Lab("LastName")))", "TrueFalse");
        // Comparing Null with a text gives Null, not False. A condition that is Null takes the
        // Else branch.
        row("If Null is false", R"(If Lab("MiddleName") = "" Then Formula = "eq" Else Formula = "ne")", "ne");
        // Not leaves Null as Null, so turning the condition round still ends in the Else branch.
        row("Not Null is Null", R"(If Not (Lab("MiddleName") = "") Then Formula = "a" Else Formula = "b")", "b");
        // Null wins only where the other side does not settle the result: False And Null is False
        // and True Or Null is True, while True And Null and Null Or 0 stay Null and print as
        // nothing.
        row("Null logic", R"(Formula = (True And Null) & "," & (False And Null) & "," & (True Or Null) & "," & (Null Or 0))", ",False,True,");
        row("undeclared is Empty", R"(Formula = IsEmpty(Undeclared) & Undeclared & "x")", "Truex");
        row("Empty compares", R"(Formula = (Empty = 0) & (Empty = "") & Len(Empty))", "TrueTrue0");
        // The wrapper copies an unassigned Formula, which is Empty and prints as an empty text.
        row("never assigned", "Dim x", "");
        // Statements.
        row("block If ElseIf", "If UCase(Lab(\"Sex\")) = \"M\" Then\r\n  Formula = \"Male\"\r\nElseIf UCase(Lab(\"Sex\")) = \"F\" Then\r\n"
                               "  Formula = \"Female\"\r\nElse\r\n  Formula = \"Unknown\"\r\nEnd If", "Female");
        row("If Else branch", "If Lab(\"Sex\") = \"M\" Then\r\nFormula = 1\r\nElse\r\nFormula = 2\r\nEnd If", "2");
        // Texts are converted before they are tested: " true " counts as True in spite of its
        // blanks, and "0" as False. In the last step "False" Or 1 gives 1, so "t" becomes "t1".
        row("texts as conditions", R"(If " true " Then Formula = "t" : If "0" Then Formula = "x" Else Formula = Formula & ("False" Or 1))", "t1");
        // Statements joined by colons after Then all belong to that branch: Formula becomes "x",
        // then "xy", and Else is passed over.
        row("single-line If", R"(If Lab("Sex") = "f" Then Formula = "x" : Formula = Formula & "y" Else Formula = "z")", "xy");
        row("Select Case list", "Select Case UCase(Lab(\"Sex\"))\r\n  Case \"M\": Formula = \"1\"\r\n  Case \"F\", \"W\"\r\n"
                                "    Formula = \"2\"\r\n  Case Else: Formula = \"9\"\r\nEnd Select", "2");
        row("Select Case Is and To", "Select Case Lab(\"Idnum\")\r\nCase Is < 100: Formula = \"small\"\r\n"
                                     "Case 1000 To 1999: Formula = \"thousands\"\r\nCase Else: Formula = \"big\"\r\nEnd Select", "thousands");
        // Rush is Null, and no comparison with Null is true, not even with "" or 0, so only Case
        // Else can match.
        row("Select Case Null", "Select Case Lab(\"Rush\")\r\nCase \"\", 0: Formula = \"blank\"\r\nCase Else: Formula = \"else\"\r\nEnd Select", "else");
        row("Select Case no match", "Select Case 5\r\nCase 1: Formula = \"one\"\r\nEnd Select", "");
        row("comments and continuation", "' a comment\r\nFormula = \"a\" & _\r\n   \"b\" ' trailing\r\nRem another\r\n"
                                         "Formula = Formula & \"c\" : Formula = Formula & \"d\"", "abcd");
        row("LF line ends", "Formula = \"a\"\nIf Formula = \"a\" Then\n Formula = Formula & \"b\"\nEnd If", "ab");
        // Leaving early skips the wrapper's last assignment, which would otherwise overwrite
        // "early" with the unassigned Formula.
        row("Exit Function", "FormatElement = \"early\"\r\nExit Function", "early");
        row("For Next", "Dim i\r\nFor i = 1 To 5: Formula = Formula & i: Next", "12345");
        // The values are 5, 3 and 1. Each is appended before the test for i < 3, so the 1 is still
        // in the result.
        row("For Step", "Dim i\r\nFor i = 5 To 1 Step -2\r\nFormula = Formula & i\r\nIf i < 3 Then Exit For\r\nNext i", "531");
        // The first loop takes n to 3. The second adds 10 until 43 exceeds 40 and leaves through
        // Exit Do, so its Until is never met. The last loop brings n to 45.
        row("Do loops", "Dim n\r\nDo While n < 3: n = n + 1: Loop\r\nDo: n = n + 10: If n > 40 Then Exit Do\r\nLoop Until n > 100\r\n"
                        "While n < 45: n = n + 1: Wend\r\nFormula = n", "45");
        // Text functions.
        row("Trim Mid InStr", R"(Formula = Trim(Lab("PhysicianId")) & "^" & Mid(Lab("Doctor"), InStr(Lab("Doctor"), " ") + 1))", "D7^X");
        // SectionID is "07 " with a trailing blank, which counts towards the length of 3.
        row("Left Right Len", R"(Formula = Left(Lab("LastName"), 2) & Right(Lab("FirstName"), 3) & Len(Lab("SectionID")))", "LARST3");
        row("LTrim RTrim", R"(Formula = "[" & LTrim("  a ") & "|" & RTrim(" a  ") & "]")", "[a | a]");
        // The results are 2, 4, 2, 0 and 0. Without text comparison "b" does not match "B", and an
        // empty text to search in gives 0 even when the text sought is empty too.
        row("InStr forms", R"(Formula = InStr("a^b^c", "^") & InStr(3, "a^b^c", "^") & InStr(1, "ABC", "b", vbTextCompare) & InStr(1, "ABC", "b", 0) & InStr("", ""))", "24200");
        // The results are 6, 5, 3, 2, "bb" and "a|b|c". In the first search the match at 3 breaks
        // off at the "c" and the right one starts at 6. Replace takes matches that do not overlap,
        // so "aaaa" holds "aa" twice.
        row("searches of several characters", R"(Formula = InStr("xxabcabd", "abd") & InStrRev("abcabc", "bc") & InStr(1, "xxABcd", "abc", vbTextCompare) & InStrRev("aXbXab", "xb", -1, vbTextCompare) & Replace("aaaa", "aa", "b") & Join(Split("a--b--c", "--"), "|"))", "6532bba|b|c");
        // Two parts of one character and a separator of 16777214 make exactly 16777216, the
        // longest text allowed. The error table holds the same formula with one character more.
        row("Join up to the longest text", R"(Formula = Len(Join(Split("a|b", "|"), Space(16777214))))", "16777216");
        row("Mid past the end", R"(Formula = "[" & Mid("abc", 5) & Mid("abc", 2, 10) & "]")", "[bc]");
        // A start beyond 1 also cuts the result: from position 3 "abcabc" gives "caBc", without
        // its first two characters. The last call replaces only two of the four matches, giving
        // "bbaa".
        row("Replace", R"(Formula = Replace("a-b-c", "-", "^") & Replace("aXbxc", "x", "", 1, -1, 1) & Replace("abcabc", "b", "B", 3) & Replace("aaaa", "a", "b", 1, 2))", "a^b^cabccaBcbbaa");
        // String repeats only the first character of a text, so "ab" gives "aaa"; a number is
        // taken as a character code, so 65 gives "AA".
        row("Space String", R"(Formula = "[" & Space(2) & String(3, "ab") & String(2, 65) & "]")", "[  aaaAA]");
        row("case", R"(Formula = LCase(Lab("LastName")) & UCase("x"))", "lastX");
        // Codes from 128 up follow the ANSI page and not Unicode: Chr(128) is the euro sign, and
        // 150 survives the way there and back.
        row("Chr Asc", R"(Formula = Chr(65) & Asc("a") & Chr(128) & Asc(Chr(150)))", QStringLiteral("A97\u20ac150"));
        row("Null through text functions", R"(Formula = IsNull(Trim(Lab("MiddleName"))) & IsNull(Mid(Lab("MiddleName"), 2)) & IsNull(Len(Null)))", "TrueTrueTrue");
        row("quotes in strings", R"(Formula = "say ""hi""")", "say \"hi\"");
        // Dates.
        row("date column at midnight", R"(Formula = Lab("Birthdate"))", "2/3/1980");
        // Joining a date to a text uses the general date form, which shows the time here but
        // leaves it out for a date at midnight such as Birthdate.
        row("date column with time", R"(Formula = Lab("RequestDate") & "")", "1/5/2026 7:04:09 AM");
        row("date parts", R"(Formula = Year(Lab("Birthdate")) & Right("0" & Month(Lab("Birthdate")), 2) & Right("0" & Day(Lab("Birthdate")), 2))", "19800203");
        row("time parts", R"(Formula = Hour(Lab("RequestDate")) & ":" & Minute(Lab("RequestDate")) & ":" & Second(Lab("RequestDate")))", "7:4:9");
        row("FormatDateTime", R"(Formula = FormatDateTime(Lab("RequestDate")) & "|" & FormatDateTime(Lab("RequestDate"), vbLongDate) & "|" & FormatDateTime(Lab("RequestDate"), 2) & "|" & FormatDateTime(Lab("RequestDate"), vbLongTime) & "|" & FormatDateTime(Lab("RequestDate"), vbShortTime))",
            "1/5/2026 7:04:09 AM|Monday, January 5, 2026|1/5/2026|7:04:09 AM|07:04");
        // Adding a number to a date gives a date, while subtracting two dates gives a plain number
        // of days.
        row("date arithmetic", R"(Formula = (Lab("Birthdate") + 1) & "|" & (CDate("2/5/1980") - Lab("Birthdate")))", "2/4/1980|2");
        row("date literal compares", R"(Formula = (#2/3/1980# = Lab("Birthdate")) & (Lab("RequestDate") > #1/1/2026#))", "TrueTrue");
        // In "13/2/2026" 13 cannot be a month, so the text is read with the day first and prints
        // as 2/13/2026. The year 80 becomes 1980, and a text with only a time prints without a
        // date.
        row("CDate texts", R"(Formula = CDate("1980-02-03 19:04") & "|" & CDate("February 3, 1980") & "|" & CDate("3-Feb-80") & "|" & CDate("13/2/2026") & "|" & CDate("19:04:09") & "|" & CDate("Monday, January 5, 2026"))",
            "2/3/1980 7:04:00 PM|2/3/1980|2/3/1980|2/13/2026|7:04:09 PM|1/5/2026");
        // Dates count days from 12/30/1899, so 29254 is 2/3/1980. The fraction is the time of day:
        // 0.5 is noon on day zero, a day that is not printed.
        row("CDate of a number", R"(Formula = CDate(29254) & "|" & CDate(0.5))", "2/3/1980|12:00:00 PM");
        row("texts ending in a digit", R"(Formula = CDbl("5") + CDbl("12") + CInt("-3"))", "14");
        // Numbers and operators.
        row("rounding to even", R"(Formula = CInt("2.5") & CInt(3.5) & CLng("-7.5") & CInt(True))", "24-8-1");
        // With + the operands decide: a text and a number add up to 3, two texts join to "12". The
        // * operator converts both texts, giving 10.
        row("text to number", R"(Formula = (CDbl(" 1,234.5 ") / 2) & "|" & ("1" + 2) & "|" & ("1" + "2") & "|" & ("5" * "2"))", "617.25|3|12|10");
        // Numbers print with at most 15 significant digits, which hides the binary remainder of
        // 0.1 + 0.2 and shows 0.3.
        row("number forms", R"(Formula = CStr(1/3) & "|" & (0.1 + 0.2) & "|" & 10 / 4 & "|" & 1E+20 * 10 & "|" & 0.00001 & "|" & 123456789012345678 & "|" & 1.5e-7 & "|" & -0.5 & "|" & 4 / 2)",
            "0.333333333333333|0.3|2.5|1E+21|1E-05|1.23456789012346E+17|1.5E-07|-0.5|2");
        row("integer division and Mod", R"(Formula = 7 \ 2 & " " & 7 Mod 3 & " " & -7 \ 2 & " " & -7 Mod 3 & " " & 7.5 \ 2)", "3 1 -3 -1 4");
        // The power binds tighter than the minus sign, so -2 ^ 2 is -4, and it groups from the
        // left: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. Since + comes before &, 1 & 2 + 3 gives "15".
        row("precedence", R"(Formula = (-2 ^ 2) & "|" & (2 + 3 * 4 ^ 2 / 8) & "|" & (5 - 2 - 1) & "|" & (1 & 2 + 3) & "|" & 2 ^ -1 & "|" & 2 ^ 3 ^ 2)", "-4|8|2|15|0.5|64");
        // Results grow into a wider type instead of overflowing. True counts as -1, and &HFFFF is
        // a 16-bit -1, so 255 + -1 gives 254.
        row("integers widen", R"(Formula = (32767 + 1) & "|" & (2147483647 + 1) & "|" & (True + 1) & "|" & (&HFF + &HFFFF))", "32768|2147483648|0|254");
        // On numbers the operators work bit by bit: Not 0 is -1 and -1 And 5 is 5; 3 Eqv 5 is Not
        // (3 Xor 5), that is Not 6 = -7. False Imp Null is True, since a false premise settles it.
        row("logic and bits", R"(Formula = (Not 0 And 5) & "|" & (6 Or 1) & "|" & (Not True) & "|" & (True Xor False) & "|" & (3 Eqv 5) & "|" & (False Imp Null))", "5|7|False|True|-7|True");
        // Against a number literal a text is compared by its numeric value, so "0042" equals 42.
        row("text with number literal", R"(Formula = (Lab("RefNum") = 42) & (Lab("Idnum") = "1234") & (Lab("Idnum") > 999))", "TrueTrueTrue");
        // With two variables nothing is converted: a number ranks below any text, so 10 is less
        // than "9". The row above shows how a literal changes this.
        row("text with number variable", "Dim a, b\r\na = 10: b = \"9\"\r\nFormula = (a < b) & (b > a)", "TrueTrue");
        // Texts are ordered by character code, where "a" (97) comes after "B" (66).
        row("text order is binary", R"(Formula = ("abc" < "abd") & ("a" < "B") & ("" < "a"))", "TrueFalseTrue");
        row("IsNumeric", R"(Formula = IsNumeric(" 12 ") & IsNumeric("1e3") & IsNumeric("") & IsNumeric("12a") & IsNumeric(Null) & IsNumeric(Lab("Idnum")) & IsNumeric(Lab("Birthdate")))",
            "TrueTrueFalseFalseFalseTrueFalse");
    }

    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        QCOMPARE(platform::ScriptValueText(formatElement(formula)), expected);
    }

    // QtTest calls this after each test function and each data row, so a clock fixed for one row
    // does not carry over to the next.
    void cleanup() { platform::setFixedNow(QDateTime()); }

    // The built-ins of dates, numbers and texts, against a fixed clock.
    void builtins_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // The clock defaults to fixedNow; a row passes its own time only where the day itself
        // matters.
        auto row = [](const char *name, const char *formula, const QString &expected, const QDateTime &now = fixedNow) {
            QTest::newRow(name) << QString::fromUtf8(formula) << now << expected;
        };
        // The clock, with and without parentheses.
        row("Now Date Time", R"(Formula = Now & "|" & Date & "|" & Time & "|" & Now() & "|" & Date() & "|" & Time())",
            "1/5/2026 7:04:09 AM|1/5/2026|7:04:09 AM|1/5/2026 7:04:09 AM|1/5/2026|7:04:09 AM");
        // Only the year numbers are subtracted, so the result is 46 although the birthday in
        // February is still to come.
        row("years since the birth year", R"(Formula = Year(Now) - Year(Lab("Birthdate")))", "46");
        row("parts of Date and Time", R"(Formula = Month(Date) & "/" & Day(Date) & " " & Hour(Time))", "1/5 7");
        // Timer gives the seconds since midnight with their fraction: 7 x 3600 + 4 x 60 + 9.25 =
        // 25449.25.
        row("Timer", "Formula = Timer", "25449.25");
        // An age in years: one less until the birthday of the year.
        const char *age = R"(Formula = DateDiff("yyyy", Lab("Birthdate"), Date) + (DateSerial(Year(Date), Month(Lab("Birthdate")), Day(Lab("Birthdate"))) > Date))";
        // DateDiff gives 46 for the years. This year's birthday is still ahead, so the comparison
        // is True, which adds as -1 and leaves 45.
        row("age the day before the birthday", age, "45", QDateTime(QDate(2026, 2, 2), QTime(23, 59, 59)));
        // On the day itself the birthday is no longer greater than Date, so the comparison adds 0.
        row("age on the birthday", age, "46", QDateTime(QDate(2026, 2, 3), QTime(0, 0)));
        // DateDiff counts the boundaries crossed.
        row("DateDiff boundaries", R"(Formula = DateDiff("yyyy", #12/31/2025#, #1/1/2026#) & DateDiff("m", #1/31/2026#, #2/1/2026#) & DateDiff("d", #1/1/2026 11:59 PM#, #1/2/2026 12:01 AM#) & DateDiff("h", #1/1/2026 10:59#, #1/1/2026 11:00#) & DateDiff("n", #10:00:59#, #10:01:00#) & DateDiff("s", #10:00:00#, #10:00:01#))",
            "111111");
        // Months come from the calendar numbers: 46 x 12 - 1 = 551. A span that runs backwards is
        // negative, and "y" counts days just as "d" does.
        row("DateDiff spans", R"(Formula = DateDiff("d", Lab("Birthdate"), Lab("RequestDate")) & "|" & DateDiff("m", Lab("Birthdate"), Date) & "|" & DateDiff("h", Lab("Birthdate"), Lab("Birthdate") + 1.5) & "|" & DateDiff("d", #1/10/2026#, #1/1/2026#) & "|" & DateDiff("q", #12/31/2025#, #1/1/2026#) & "|" & DateDiff("y", #1/1/2026#, #3/1/2026#))",
            "16773|551|36|-9|1|59");
        // "w" counts full spans of seven days: 13 days give 1 and 14 give 2. "ww" counts how often
        // a week begins: 1/4/2026 is a Sunday, so it counts by default but not when weeks begin on
        // Monday.
        row("DateDiff weeks", R"(Formula = DateDiff("w", #1/1/2026#, #1/14/2026#) & DateDiff("w", #1/1/2026#, #1/15/2026#) & DateDiff("ww", #1/1/2026#, #1/4/2026#) & DateDiff("ww", #1/1/2026#, #1/4/2026#, vbMonday) & DateDiff("ww", #1/1/2026#, #1/5/2026#, vbMonday))",
            "12101");
        // DateAdd keeps the day where the month has it, else takes the month's last.
        row("DateAdd month ends and leap days", R"(Formula = DateAdd("m", 1, #1/31/2026#) & "|" & DateAdd("m", 1, #1/31/2024#) & "|" & DateAdd("yyyy", 1, #2/29/2024#) & "|" & DateAdd("yyyy", 4, #2/29/2024#) & "|" & DateAdd("d", 1, #2/28/2024#) & "|" & DateAdd("d", -1, #3/1/2024#) & "|" & DateAdd("q", 1, #11/30/2025#))",
            "2/28/2026|2/29/2024|2/28/2025|2/29/2028|2/29/2024|2/29/2024|2/28/2026");
        // "w" and "y" add single days, as "d" does, while "ww" adds seven: from 1/5/2026 they give
        // 1/6 and 1/19.
        row("DateAdd times", R"(Formula = DateAdd("h", 20, #1/31/2026 10:00 AM#) & "|" & DateAdd("n", -90, #1/1/2026#) & "|" & DateAdd("s", 61, Now) & "|" & DateAdd("ww", 2, Date) & "|" & DateAdd("w", 1, Date) & "|" & DateAdd("y", 1, Date))",
            "2/1/2026 6:00:00 AM|12/31/2025 10:30:00 PM|1/5/2026 7:05:10 AM|1/19/2026|1/6/2026|1/6/2026");
        // Year 100 lies long before day zero, so the day number is negative. Adding 23 hours must
        // still stay on day 1 and end at hour 23.
        row("the first day of the range", R"(Formula = Day(DateAdd("h", 23, DateSerial(100, 1, 1))) & " " & Hour(DateAdd("h", 23, DateSerial(100, 1, 1))))", "1 23");
        // 1/5/2026 is a Monday. It is day 2 of a week from Sunday, 1 from Monday and 3 from
        // Saturday (7), while Sunday 1/4 is day 7 of a week from Monday.
        row("Weekday and its first day", R"(Formula = Weekday(Date) & Weekday(Date, vbMonday) & Weekday(Date, 7) & Weekday(#1/4/2026#, 2) & Weekday(Date, vbUseSystemDayOfWeek) & Weekday(Date, vbSunday))",
            "213722");
        row("WeekdayName MonthName", R"(Formula = WeekdayName(2) & "|" & WeekdayName(1, True) & "|" & WeekdayName(1, False, vbMonday) & "|" & WeekdayName(Weekday(Date)) & "|" & MonthName(2) & "|" & MonthName(12, True))",
            "Monday|Sun|Monday|Monday|February|Dec");
        row("DatePart", R"(Formula = DatePart("yyyy", Date) & "|" & DatePart("q", #5/1/2026#) & "|" & DatePart("m", Date) & "|" & DatePart("y", #2/1/2026#) & "|" & DatePart("d", Date) & "|" & DatePart("w", Date) & "|" & DatePart("w", Date, vbMonday) & "|" & DatePart("h", Now) & DatePart("n", Now) & DatePart("s", Now))",
            "2026|2|1|32|5|2|1|749");
        // The rule for the first week decides at the turn of the year. With vbFirstFourDays
        // 1/1/2027 still falls in week 53 and 12/31/2024 already in week 1; with vbFirstFullWeek
        // 1/3/2026 belongs to week 52 of the year before.
        row("DatePart weeks of the year", R"(Formula = DatePart("ww", Date) & "|" & DatePart("ww", #12/31/2026#) & "|" & DatePart("ww", #1/1/2027#, vbMonday, vbFirstFourDays) & "|" & DatePart("ww", #12/31/2024#, vbMonday, vbFirstFourDays) & "|" & DatePart("ww", #1/4/2026#, vbSunday, vbFirstFullWeek) & "|" & DatePart("ww", #1/3/2026#, vbSunday, vbFirstFullWeek))",
            "2|53|53|1|1|52");
        // Parts out of range roll over: month 13 is January of the next year, day 0 is the last
        // day of the month before, and day -4 counts back from there to 12/27. TimeSerial does the
        // same with 75 minutes or -15.
        row("DateSerial TimeSerial", R"(Formula = DateSerial(2026, 13, 1) & "|" & DateSerial(2024, 3, 0) & "|" & DateSerial(80, 2, 3) & "|" & DateSerial(2026, 1, -4) & "|" & TimeSerial(7, 75, 0) & "|" & TimeSerial(12, -15, 0) & "|" & TimeSerial(0, 0, 90))",
            "1/1/2027|2/29/2024|2/3/1980|12/27/2025|8:15:00 AM|11:45:00 AM|12:01:30 AM");
        row("DateValue TimeValue", R"(Formula = DateValue("2/3/1980 7:04 PM") & "|" & TimeValue("2/3/1980 7:04 PM") & "|" & DateValue(Lab("RequestDate")) & "|" & TimeValue(Lab("RequestDate")) & "|" & IsNull(DateValue(Null)))",
            "2/3/1980|7:04:00 PM|1/5/2026|7:04:09 AM|True");
        // IsDate asks whether a text or value is a date, so 5 fails although CDate accepts
        // numbers. A time alone passes, and a day missing from the calendar does not.
        row("IsDate", R"(Formula = IsDate("2/3/1980") & IsDate("2/30/1980") & IsDate(Lab("Birthdate")) & IsDate(5) & IsDate(Null) & IsDate("") & IsDate("7:04 PM"))",
            "TrueFalseTrueFalseFalseFalseTrue");
        row("Is functions", R"(Formula = IsEmpty(Empty) & IsEmpty(Null) & IsEmpty("") & IsNull(Null) & IsNull(Empty) & IsNumeric("&H1F") & IsNumeric(Date))",
            "TrueFalseFalseTrueFalseTrueFalse");
        // Numbers.
        row("Round half to even", R"(Formula = Round(2.5) & "|" & Round(3.5) & "|" & Round(-2.5) & "|" & Round(2.456, 2) & "|" & Round(0.125, 2) & "|" & Round("1.5") & "|" & Round(7) & "|" & Round(1234.5678, 1))",
            "2|4|-2|2.46|0.12|2|7|1234.6");
        // Halves round away from zero here: 2.5 gives 3, where Round gives 2. Rounding can add a
        // digit and with it a separator, as 999.996 becomes 1,000.00. A digit count of -1 stands
        // for the default of two.
        row("FormatNumber", R"(Formula = FormatNumber(1234.5678) & "|" & FormatNumber(1234.5678, 0) & "|" & FormatNumber(0.5, 3) & "|" & FormatNumber(-1234.5, 1) & "|" & FormatNumber(2.5, 0) & "|" & FormatNumber(0.25, 1, vbFalse) & "|" & FormatNumber(-5, 0, vbTrue, vbTrue) & "|" & FormatNumber(1234.5, 1, vbTrue, vbFalse, vbFalse) & "|" & FormatNumber(999.996, 2) & "|" & FormatNumber(Lab("Idnum"), -1))",
            "1,234.57|1,235|0.500|-1,234.5|3|.3|(5)|1234.5|1,000.00|1,234.00");
        // Texts.
        row("Split Join", R"(Formula = Join(Split("a,b,,c", ","), "|") & " " & Join(Split("a b c")) & " " & Split("a,b,c", ",")(1) & " " & Join(Split("a,b,c", ",", 2), "|") & " " & Join(Split("aXbxc", "x", -1, vbTextCompare), "|") & " [" & Join(Split(""), "|") & Join(Split("a,b", ",", 0), "|") & "] " & Join(Split("abc", ""), "|"))",
            "a|b||c a b c b a|b,c a|b|c [] abc");
        // Array elements count from 0, so parts(1) is "X" and parts(0) is "DR".
        row("Split into a variable", "Dim parts\r\nparts = Split(Lab(\"Doctor\"))\r\nFormula = parts(1) & \"^\" & parts(0) & \"^\" & Join(parts, \"_\")", "X^DR^DR_X");
        // The digits are 4, 2, 2, 3, 0 and 0. The start limits the search from the right, an empty
        // text sought gives the start itself, and a start beyond the end of the text gives 0.
        row("StrReverse InStrRev", R"(Formula = StrReverse("abc") & "|" & StrReverse("") & "|" & InStrRev("a^b^c", "^") & InStrRev("a^b^c", "^", 3) & InStrRev("ABC", "b", -1, vbTextCompare) & InStrRev("abc", "") & InStrRev("", "a") & InStrRev("abc", "c", 10) & "|" & IsNull(InStrRev(Null, "a")))",
            "cba||422300|True");
        row("case maps each character", R"(Formula = UCase("Straße") & Len(UCase("Straße")) & "|" & LCase("İ") & Len(LCase("İ")) & "|" & UCase("İ") & "|" & LCase("STRASSE") & "|" & UCase("ı"))",
            QStringLiteral("STRA\u00dfE6|i1|\u0130|strasse|I"));
    }

    void builtins()
    {
        QFETCH(QString, formula);
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        platform::setFixedNow(now);
        // An unexpected script error is turned into a failure that shows its number and
        // description, which an exception leaving the test would not do.
        try {
            QCOMPARE(platform::ScriptValueText(formatElement(formula)), expected);
        } catch (const Error &e) {
            QFAIL(qPrintable(QStringLiteral("%1 %2").arg(e.number()).arg(e.description())));
        }
    }

    void builtinTypes()
    {
        platform::setFixedNow(fixedNow);
        // The fixed clock stands a quarter second past 7:04:09, so equality shows that Now drops
        // the fraction, although Timer keeps it.
        QCOMPARE(formatElement(QStringLiteral("Formula = Now")), QVariant(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9))));
        QCOMPARE(formatElement(QStringLiteral("Formula = Date")), QVariant(QDateTime(QDate(2026, 1, 5), QTime(0, 0))));
        QCOMPARE(formatElement(QStringLiteral("Formula = Round(2.5)")), QVariant(2.0));
        QCOMPARE(formatElement(QStringLiteral("Formula = Round(5)")), QVariant(5));
        QCOMPARE(formatElement(QStringLiteral("Formula = DateDiff(\"d\", #1/1/2026#, Date)")), QVariant(4));
        // A script array reaches C++ as a QVariantList.
        QCOMPARE(formatElement(QStringLiteral("Formula = Split(\"a,b\", \",\")")), QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Every other name of the language's function library is a function that this engine does
    // not offer: with or without parentheses, it raises the error of an unknown function.
    void libraryNamesNotOfferedRaise_data()
    {
        QTest::addColumn<QString>("formula");
        for (const char *name : {"Abs", "Int", "Rnd", "Array", "UBound", "TypeName", "CBool", "Hex", "StrComp",
                                 "FormatPercent", "Eval", "CreateObject", "GetRef", "MsgBox", "ScriptEngine"}) {
            const QString n = QString::fromLatin1(name);
            // Each name is tried in four positions, because a bare name could otherwise pass for
            // an undeclared variable, which is Empty and raises nothing.
            QTest::addRow("%s bare", name) << QStringLiteral("Formula = %1").arg(n);
            QTest::addRow("%s(1)", name) << QStringLiteral("Formula = %1(1)").arg(n);
            QTest::addRow("%s as an argument", name) << QStringLiteral("Formula = Len(%1)").arg(n);
            QTest::addRow("%s as a statement", name) << n;
        }
    }

    void libraryNamesNotOfferedRaise()
    {
        QFETCH(QString, formula);
        const Error e = errorOf([&] { formatElement(formula); });
        QCOMPARE(e.number(), 13);
        QCOMPARE(e.description(), QStringLiteral("Type mismatch"));
        QCOMPARE(e.source(), QStringLiteral("VBScript runtime error"));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<qlonglong>("number");
        QTest::addColumn<QString>("description");
        auto row = [](const char *name, const char *formula, long number, const char *description) {
            // The number is cast because QtTest requires the data to have exactly the type the
            // column was declared with.
            QTest::newRow(name) << QString::fromUtf8(formula) << qlonglong(number) << QString::fromUtf8(description);
        };
        // Compile time, raised by AddCode.
        row("syntax error", R"(Formula = Lab("LastName") & * "x")", 1002, "Syntax error");
        row("keyword as a value", "Formula = If", 1002, "Syntax error");
        row("end of statement", R"(Formula = "a" "b")", 1025, "Expected end of statement");
        row("invalid character", R"(Formula = "a" $ "b")", 1032, "Invalid character");
        row("unterminated string", "Formula = \"abc", 1033, "Unterminated string constant");
        row("identifier", "Dim 1x", 1010, "Expected identifier");
        row("equals", "Dim i\r\nFor i 1 To 2\r\nNext", 1011, "Expected '='");
        row("then", "If 1 Formula = 1", 1017, "Expected 'Then'");
        // The block is still open when the wrapper's "End Function" arrives. After End the parser
        // wants If, hence this message.
        row("no End If", "If 1 Then\r\nFormula = 1", 1012, "Expected 'If'");
        row("expression", R"(Formula = Lab("LastName") &)", 1023, "Expected expression");
        // The wrapper has a Dim for Formula in the same function, so a second one clashes.
        row("Formula declared twice", "Dim Formula", 1041, "Name redefined");
        row("exit outside a loop", "Exit For", 1039, "Invalid 'exit' statement");
        row("function inside the formula", "Function Inner()\r\nEnd Function", 1002, "Syntax error");
        // There is no Is operator for objects, so the parser expects the parenthesis to close
        // after the first Lab.
        row("object identity", "Formula = (Lab Is Lab)", 1006, "Expected ')'");
        // Run time, raised by Run.
        row("unknown column", R"(Formula = Lab("NoSuchColumn"))", 3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
        row("ordinal out of range", "Formula = Lab.Fields(99).Value", 3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
        row("text times number", R"(Formula = "abc" * 2)", 13, "Type mismatch");
        row("unknown function", "Formula = NoSuchFunction(1)", 13, "Type mismatch");
        // CreateObject, Eval and Execute get the same error as a made-up name, so a formula cannot
        // use them to make objects or to run further code.
        row("no object creation", R"(Formula = CreateObject("WScript.Shell"))", 13, "Type mismatch");
        row("no Eval", R"(Formula = Eval("1 + 1"))", 13, "Type mismatch");
        row("no Execute", R"(Execute "Formula = 1")", 13, "Type mismatch");
        row("empty text to number", R"(Formula = CInt(""))", 13, "Type mismatch");
        row("bad date text", R"(Formula = CDate("2/30/2026"))", 13, "Type mismatch");
        row("CStr of Null", R"(Formula = CStr(Lab("MiddleName")))", 94, "Invalid use of Null");
        row("Null length", R"(Formula = Left("abc", Null))", 94, "Invalid use of Null");
        row("division by zero", "Formula = 1 / 0", 11, "Division by zero");
        row("integer division by zero", "Formula = 5 Mod 0", 11, "Division by zero");
        // CInt yields a 16-bit integer, whose largest value is 32767.
        row("CInt overflow", "Formula = CInt(40000)", 6, "Overflow");
        // Zero divided by zero reports Overflow; any other number divided by zero has an error of
        // its own.
        row("zero by zero", "Formula = 0 / 0", 6, "Overflow");
        row("Mid from 0", R"(Formula = Mid("abc", 0))", 5, "Invalid procedure call or argument");
        row("negative Left", R"(Formula = Left("abc", -1))", 5, "Invalid procedure call or argument");
        row("Chr out of range", "Formula = Chr(300)", 5, "Invalid procedure call or argument");
        row("date format", R"(Formula = FormatDateTime(Lab("Birthdate"), 7))", 5, "Invalid procedure call or argument");
        row("unknown member", "Formula = Lab.RecordCount", 438, "Object doesn't support this property or method");
        row("read-only row", R"(Lab("LastName") = "x")", 438, "Object doesn't support this property or method");
        row("member of a text", R"(Formula = Lab("LastName").Value.Length)", 424, "Object required");
        row("record set as a value", "Formula = Lab", 450, "Wrong number of arguments or invalid property assignment");
        row("built-in argument count", "Formula = Trim()", 450, "Wrong number of arguments or invalid property assignment");
        row("assign to a constant", "vbCrLf = 1", 501, "Illegal assignment");
        row("DateAdd interval", R"(Formula = DateAdd("x", 1, Date))", 5, "Invalid procedure call or argument");
        // 2026 + 8000 is 10026, beyond 9999, the last year a date can hold.
        row("DateAdd past the last date", R"(Formula = DateAdd("yyyy", 8000, Date))", 5, "Invalid procedure call or argument");
        row("DateDiff interval", R"(Formula = DateDiff("days", Date, Date))", 5, "Invalid procedure call or argument");
        row("Weekday first day", "Formula = Weekday(Date, 8)", 5, "Invalid procedure call or argument");
        row("WeekdayName range", "Formula = WeekdayName(0)", 5, "Invalid procedure call or argument");
        row("MonthName range", "Formula = MonthName(13)", 5, "Invalid procedure call or argument");
        row("Round digits", "Formula = Round(1.5, -1)", 5, "Invalid procedure call or argument");
        row("InStrRev start", R"(Formula = InStrRev("abc", "a", 0))", 5, "Invalid procedure call or argument");
        row("DateValue of no date", R"(Formula = DateValue("soon"))", 13, "Type mismatch");
        row("FormatNumber of a text", R"(Formula = FormatNumber("abc"))", 13, "Type mismatch");
        row("Join of a text", R"(Formula = Join("a,b"))", 13, "Type mismatch");
        row("array as a text", R"(Formula = Split("a,b", ",") & "")", 13, "Type mismatch");
        row("Split of Null", "Formula = Split(Null)", 94, "Invalid use of Null");
        row("StrReverse of Null", "Formula = StrReverse(Null)", 94, "Invalid use of Null");
        // The array has the elements 0 and 1, so 2 is the first index past its end.
        row("past the array's end", R"(Formula = Split("a,b", ",")(2))", 9, "Subscript out of range");
        row("two subscripts", R"(Formula = Split("a,b", ",")(0, 0))", 9, "Subscript out of range");
        row("assign to a library name", "Rnd = 1", 501, "Illegal assignment");
        row("runaway loop", "Do\r\nLoop", -2147467260, "Script execution timed out");
        // The text doubles each turn. After 24 turns it has the 16777216 characters that are still
        // allowed, and the next turn goes over.
        row("runaway text", "Formula = \"x\"\r\nDo: Formula = Formula & Formula: Loop", 14, "Out of string space");
        // 1 + 1 + 16777215 is 16777217, one more than the longest text allowed.
        row("Join past the longest text", R"(Formula = Join(Split("a|b", "|"), Space(16777215)))", 14, "Out of string space");
    }

    void errors()
    {
        QFETCH(QString, formula);
        QFETCH(qlonglong, number);
        QFETCH(QString, description);
        const Error e = errorOf([&] { formatElement(formula); });
        QCOMPARE(qlonglong(e.number()), number);
        QCOMPARE(e.description(), description);
        // Numbers from 1000 to 1999 come from compiling and the rest from running: 1002 names the
        // compilation source, while 13, 3265 and the negative time-out number name the runtime
        // source.
        QCOMPARE(e.source(), number >= 1000 && number < 2000 ? QStringLiteral("VBScript compilation error") : QStringLiteral("VBScript runtime error"));
    }

    void syntaxErrorComesFromAddCode()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        QCOMPARE(errorOf([&] { script.AddCode(QStringLiteral("Function F()\r\nF = 1 +* 2\r\nEnd Function")); }).number(), 1002);
        // Code that ends before its End Function has a number of its own, different from that of a
        // plain syntax error.
        QCOMPARE(errorOf([&] { script.AddCode(QStringLiteral("Function F()\r\nF = 1")); }).number(), 1014);
        // Nothing of the failed code was added.
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("F")); }).number(), 35);
    }

    void valuesReachTheCallerWithTheirType()
    {
        QCOMPARE(formatElement(QStringLiteral("Formula = 5")), QVariant(5));
        QCOMPARE(formatElement(QStringLiteral("Formula = 2.5")), QVariant(2.5));
        QCOMPARE(formatElement(QStringLiteral("Formula = True")), QVariant(true));
        QCOMPARE(formatElement(QStringLiteral("Formula = Lab(\"LastName\")")), QVariant(QStringLiteral("LAST")));
        QCOMPARE(formatElement(QStringLiteral("Formula = Lab(\"RequestDate\")")),
                 QVariant(QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9))));
        // Null and Empty stay apart in C++: Null is a value that IsScriptNull recognises, Empty is
        // an invalid QVariant. Only as text do both become an empty string.
        QVERIFY(platform::IsScriptNull(formatElement(QStringLiteral("Formula = Lab(\"MiddleName\")"))));
        QVERIFY(!formatElement(QStringLiteral("Dim unused")).isValid());  // never assigned: Empty

        using platform::ScriptValueText;
        QCOMPARE(ScriptValueText(QVariant()), QString());
        QCOMPARE(ScriptValueText(platform::ScriptNull()), QString());
        QCOMPARE(ScriptValueText(QVariant(3.0)), QStringLiteral("3"));
        QCOMPARE(ScriptValueText(QVariant(false)), QStringLiteral("False"));
        QCOMPARE(ScriptValueText(QVariant(QDate(1980, 2, 3))), QStringLiteral("2/3/1980"));
        // 12/30/1899 is day zero of the date count, so a value on that day prints as a time alone.
        QCOMPARE(ScriptValueText(QVariant(QDateTime(QDate(1899, 12, 30), QTime(7, 4, 9)))), QStringLiteral("7:04:09 AM"));
    }

    void userFunctionsAndReferences()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        script.AddCode(QStringLiteral("Dim calls\r\n"
                                      "Function Twice(ByVal x)\r\n  calls = calls + 1\r\n  Twice = x & x\r\n  x = \"changed\"\r\nEnd Function\r\n"
                                      "Sub AddX(s)\r\n  s = s & \"X\"\r\n  Exit Sub\r\n  s = \"never\"\r\nEnd Sub\r\n"
                                      "Function Fact(n)\r\n  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\r\nEnd Function\r\n"
                                      "Function Use(Lab)\r\n  Dim t\r\n  t = \"a\"\r\n  AddX t\r\n  Call AddX(t)\r\n  AddX (t)\r\n"
                                      "  Use = Twice(Lab(\"SampleId\")) & \"|\" & t & \"|\" & Fact(10) & \"|\" & calls\r\nEnd Function"));
        // Procedure names match without regard to case. AddX t and Call AddX(t) pass the variable
        // itself and add an X each, but AddX (t) passes only a copy, so t ends as "aXX". Twice
        // takes its argument by value and has raised calls to 1 by the time calls is read at the
        // end of the line.
        QCOMPARE(script.Run(QStringLiteral("use"), {QVariant::fromValue(patientRow())}).toString(),
                 QStringLiteral("S9S9|aXX|3628800|1"));
        // Globals live as long as the control.
        QCOMPARE(script.Run(QStringLiteral("Twice"), {QStringLiteral("b")}).toString(), QStringLiteral("bb"));
        script.AddCode(QStringLiteral("Function Calls2()\r\nCalls2 = calls\r\nEnd Function"));
        // Code added later shares the globals of the control: calls is 1 from Use and 1 from the
        // direct run of Twice.
        QCOMPARE(script.Run(QStringLiteral("Calls2")), QVariant(2));

        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("NoSuchProcedure")); }).number(), 35);
        // A known procedure run without its argument gives 450, while an unknown one gives 35.
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Twice")); }).number(), 450);
        QCOMPARE(errorOf([&] { script.AddCode(QStringLiteral("Function Twice()\r\nEnd Function")); }).number(), 1041);

        // A fresh control knows nothing of another.
        ScriptControl other;
        other.setLanguage(QStringLiteral("vbscript"));
        // In this control nobody has declared or set calls, so it reads as Empty.
        other.AddCode(QStringLiteral("Function F()\r\nF = IsEmpty(calls)\r\nEnd Function"));
        QCOMPARE(other.Run(QStringLiteral("F")), QVariant(true));
    }

    void onlyVBScriptIsKnown()
    {
        ScriptControl unset;
        // A control has no language until one is set, and adding code then fails in the same way
        // as with a language it does not know.
        QCOMPARE(errorOf([&] { unset.AddCode(QStringLiteral("x = 1")); }).number(), 380);
        ScriptControl other;
        other.setLanguage(QStringLiteral("JScript"));
        QCOMPARE(errorOf([&] { other.AddCode(QStringLiteral("x = 1")); }).number(), 380);
    }

    void runawayScriptsStop()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        // Three ways to run away: Deep and Again nest without end, while Wide stays shallow but
        // doubles its calls at each level.
        script.AddCode(QStringLiteral("Function Deep(n)\r\n  Deep = Deep(n + 1)\r\nEnd Function\r\n"
                                      "Function Wide(n)\r\n  If n > 0 Then Wide = Wide(n - 1) + Wide(n - 1)\r\nEnd Function\r\n"
                                      "Function Again()\r\n  Again = Again\r\nEnd Function"));
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Deep"), {1}); }).number(), 28);
        // Inside a function without parameters its own name on the right of the assignment is a
        // call, so Again recurses without end.
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Again")); }).number(), 28);
        // Only 61 levels deep, but 2^61 - 1 calls in all, so the limit on work has to stop it and
        // not the one on depth.
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Wide"), {60}); }).number(), -2147467260);
        // The engine is still usable afterwards.
        QCOMPARE(script.Run(QStringLiteral("Wide"), {3}), QVariant(0));

        // Nesting deeper than any formula is refused when the code is added.
        const QString deep = QStringLiteral("Formula = ") + QString(1000, QLatin1Char('(')) + QLatin1Char('1')
                             + QString(1000, QLatin1Char(')'));
        QCOMPARE(errorOf([&] { formatElement(deep); }).number(), 28);
        // A long chain of operators counts as nesting too, even without a single parenthesis.
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("Formula = 1") + QStringLiteral(" + 1").repeated(5000)); }).number(), 28);
        // Single-line Ifs nest too, also through their Else (a long chain overran the stack).
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("If 1 Then ").repeated(50000) + QStringLiteral("Formula = 1")); }).number(), 28);
        // Here the nesting runs through the Else branches, which have to count towards the limit
        // just as the Then branches do.
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("If 0 Then Formula = 0 Else ").repeated(50000) + QStringLiteral("Formula = 1")); }).number(), 28);
        // The limit must leave room for real formulas: 40 levels of If, and below 40 of
        // parentheses, still run.
        QCOMPARE(formatElement(QStringLiteral("If 1 Then ").repeated(40) + QStringLiteral("Formula = 1")), QVariant(1));
        const QString fine = QStringLiteral("Formula = ") + QString(40, QLatin1Char('(')) + QLatin1Char('1')
                             + QString(40, QLatin1Char(')'));
        QCOMPARE(formatElement(fine), QVariant(1));
    }

    // One run holds a bounded total of memory, however it spreads it: over the frames of a
    // recursion, or over the elements of an array.
    void runawayMemoryStops()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        // Hoard keeps a text of some 40000 characters alive in each frame, so memory runs out
        // before the depth does. Pieces turns 16000000 commas into 16000001 empty elements, whose
        // cost lies in the array and not in their text.
        script.AddCode(QStringLiteral("Function Hoard(n)\r\n  Dim s\r\n  s = Space(40000) & n\r\n  Hoard = Hoard(n + 1)\r\nEnd Function\r\n"
                                      "Function Pieces()\r\n  Pieces = Split(String(16000000, \",\"), \",\")\r\nEnd Function\r\n"
                                      "Function Small()\r\n  Small = Len(Space(1000000) & Space(1000000))\r\nEnd Function"));
        for (const char *procedure : {"Hoard", "Pieces"}) {
            // Hoard takes one argument and Pieces none. A wrong count would raise 450 and hide the
            // memory error.
            const Error e = errorOf([&] { script.Run(QString::fromLatin1(procedure), procedure[0] == 'H' ? QVariantList{1} : QVariantList{}); });
            QCOMPARE(e.number(), 7);
            QCOMPARE(e.description(), QStringLiteral("Out of memory"));
        }
        // What a stopped run held is given back.
        QCOMPARE(script.Run(QStringLiteral("Small")), QVariant(2000000));
    }

    // Work over long texts counts, not only the statements: each of these loops does a few
    // steps per turn over a text of 16 Mi characters.
    void runawayTextWorkStops_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("InStr") << "n = n + InStr(s, \"x\")";
        QTest::newRow("UCase") << "n = n + Len(UCase(s))";
        QTest::newRow("Len") << "n = n + Len(s)";
        QTest::newRow("Mid") << "n = n + Len(Mid(s, 2))";
        // n is built once and is one blank shorter than s, so the two differ only at the end and
        // are never equal. The reset of i therefore never happens.
        QTest::newRow("comparison") << "If i = 1 Then n = Mid(s, 2)\r\nIf s = n Then i = 0";
    }

    void runawayTextWorkStops()
    {
        QFETCH(QString, body);
        const Error e = errorOf([&] {
            // The text is one character short of the longest allowed, and 100000000 turns are far
            // more than could finish, so the test ends only if the work on the text itself is
            // charged.
            formatElement(QStringLiteral("Dim s, i, n\r\ns = Space(16777215)\r\nFor i = 1 To 100000000\r\n%1\r\nNext").arg(body));
        });
        QCOMPARE(e.number(), -2147467260);
        QCOMPARE(e.description(), QStringLiteral("Script execution timed out"));
    }

    // On texts like these a search that backs up reads the product of their lengths (minutes in one
    // step); each search here reads them about once.
    void searchesReadEachTextAboutOnce()
    {
        // s holds no "x", so neither n nor m occurs in it. A search that backs up could take
        // 1000000 x 500000 steps to find that out.
        const QString texts = QStringLiteral("Dim s, n, m\r\ns = Space(1000000)\r\nn = \"x\" & Space(500000)\r\nm = Space(500000) & \"x\"\r\n");
        // Without a match both searches give 0, Replace leaves s as it is, and Split returns s as
        // its single element, which Join hands back at full length.
        QCOMPARE(platform::ScriptValueText(formatElement(texts + QStringLiteral(
                     "Formula = InStr(s, n) & InStrRev(s, m) & \"|\" & Len(Replace(s, n, \"\")) & \"|\" & Len(Join(Split(s, n), \"|\"))"))),
                 QStringLiteral("00|1000000|1000000"));
    }
};

QTEST_GUILESS_MAIN(TestVbscript)
#include "tst_vbscript.moc"

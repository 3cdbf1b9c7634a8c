#include "platform/Error.h"
#include "platform/vbscript/ScriptControl.h"

#include <QTest>

using platform::Error;
using platform::Recordset;
using platform::ScriptControl;

namespace {
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

// A row shaped like the patient-info row the order builders hand to formulas.
Recordset patientRow()
{
    const QStringList columns = {"HospNum", "SampleId", "LastName", "FirstName", "MiddleName", "Birthdate",
                                 "Sex", "RoomId", "Ward", "PhysicianId", "Doctor", "SectionID",
                                 "Rush", "RequestDate", "Idnum", "RefNum"};
    const QVector<QVariant> row = {"H1", "S9", "LAST", "FIRST", nullText(), QDateTime(QDate(1980, 2, 3), QTime(0, 0)),
                                   "f", "201", "W2", "  D7 ", "DR X", "07 ",
                                   nullText(), QDateTime(QDate(2026, 1, 5), QTime(7, 4, 9)), 1234, "0042"};
    return Recordset(columns, {row});
}

// The formula wrapped and run the way the order builders run it.
QVariant formatElement(const QString &formula)
{
    ScriptControl script;
    script.setLanguage(QStringLiteral("VBScript"));
    script.AddCode(QStringList{QStringLiteral("Function FormatElement (Lab) "), QStringLiteral("Dim Formula "),
                               formula + QLatin1Char(' '), QStringLiteral("  FormatElement = Formula "),
                               QStringLiteral("End Function")}
                       .join(QStringLiteral("\r\n")));
    return script.Run(QStringLiteral("FormatElement"), {QVariant::fromValue(patientRow())});
}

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
        auto row = [](const char *name, const char *formula, const QString &expected) {
            QTest::newRow(name) << QString::fromUtf8(formula) << expected;
        };
        // The record set view.
        row("two columns", R"(Formula = Lab("LastName") & "^" & Lab("FirstName"))", "LAST^FIRST");
        row("Fields().Value", R"(Formula = Lab.Fields("HospNum").Value)", "H1");
        row("by ordinal", R"(Formula = Lab(0) & Lab.Fields(1) & Lab.Fields.Item(2))", "H1S9LAST");
        row("name without case", R"(Formula = Lab("hOSPnUM").Value)", "H1");
        row("field name and count", R"(Formula = Lab(2).Name & Lab.Fields.Count)", "LastName16");
        // Null and Empty.
        row("Null & text", R"(Formula = Lab("MiddleName") & "x")", "x");
        row("Null + 1", R"(Formula = Lab("MiddleName") + 1)", "");
        row("IsNull", R"(Formula = IsNull(Lab("MiddleName")) & IsNull(Lab("LastName")))", "TrueFalse");
        row("If Null is false", R"(If Lab("MiddleName") = "" Then Formula = "eq" Else Formula = "ne")", "ne");
        row("Not Null is Null", R"(If Not (Lab("MiddleName") = "") Then Formula = "a" Else Formula = "b")", "b");
        row("Null logic", R"(Formula = (True And Null) & "," & (False And Null) & "," & (True Or Null) & "," & (Null Or 0))", ",False,True,");
        row("undeclared is Empty", R"(Formula = IsEmpty(Undeclared) & Undeclared & "x")", "Truex");
        row("Empty compares", R"(Formula = (Empty = 0) & (Empty = "") & Len(Empty))", "TrueTrue0");
        row("never assigned", "Dim x", "");
        // Statements.
        row("block If ElseIf", "If UCase(Lab(\"Sex\")) = \"M\" Then\r\n  Formula = \"Male\"\r\nElseIf UCase(Lab(\"Sex\")) = \"F\" Then\r\n"
                               "  Formula = \"Female\"\r\nElse\r\n  Formula = \"Unknown\"\r\nEnd If", "Female");
        row("If Else branch", "If Lab(\"Sex\") = \"M\" Then\r\nFormula = 1\r\nElse\r\nFormula = 2\r\nEnd If", "2");
        row("texts as conditions", R"(If " true " Then Formula = "t" : If "0" Then Formula = "x" Else Formula = Formula & ("False" Or 1))", "t1");
        row("single-line If", R"(If Lab("Sex") = "f" Then Formula = "x" : Formula = Formula & "y" Else Formula = "z")", "xy");
        row("Select Case list", "Select Case UCase(Lab(\"Sex\"))\r\n  Case \"M\": Formula = \"1\"\r\n  Case \"F\", \"W\"\r\n"
                                "    Formula = \"2\"\r\n  Case Else: Formula = \"9\"\r\nEnd Select", "2");
        row("Select Case Is and To", "Select Case Lab(\"Idnum\")\r\nCase Is < 100: Formula = \"small\"\r\n"
                                     "Case 1000 To 1999: Formula = \"thousands\"\r\nCase Else: Formula = \"big\"\r\nEnd Select", "thousands");
        row("Select Case Null", "Select Case Lab(\"Rush\")\r\nCase \"\", 0: Formula = \"blank\"\r\nCase Else: Formula = \"else\"\r\nEnd Select", "else");
        row("Select Case no match", "Select Case 5\r\nCase 1: Formula = \"one\"\r\nEnd Select", "");
        row("comments and continuation", "' a comment\r\nFormula = \"a\" & _\r\n   \"b\" ' trailing\r\nRem another\r\n"
                                         "Formula = Formula & \"c\" : Formula = Formula & \"d\"", "abcd");
        row("LF line ends", "Formula = \"a\"\nIf Formula = \"a\" Then\n Formula = Formula & \"b\"\nEnd If", "ab");
        row("Exit Function", "FormatElement = \"early\"\r\nExit Function", "early");
        row("For Next", "Dim i\r\nFor i = 1 To 5: Formula = Formula & i: Next", "12345");
        row("For Step", "Dim i\r\nFor i = 5 To 1 Step -2\r\nFormula = Formula & i\r\nIf i < 3 Then Exit For\r\nNext i", "531");
        row("Do loops", "Dim n\r\nDo While n < 3: n = n + 1: Loop\r\nDo: n = n + 10: If n > 40 Then Exit Do\r\nLoop Until n > 100\r\n"
                        "While n < 45: n = n + 1: Wend\r\nFormula = n", "45");
        // Text functions.
        row("Trim Mid InStr", R"(Formula = Trim(Lab("PhysicianId")) & "^" & Mid(Lab("Doctor"), InStr(Lab("Doctor"), " ") + 1))", "D7^X");
        row("Left Right Len", R"(Formula = Left(Lab("LastName"), 2) & Right(Lab("FirstName"), 3) & Len(Lab("SectionID")))", "LARST3");
        row("LTrim RTrim", R"(Formula = "[" & LTrim("  a ") & "|" & RTrim(" a  ") & "]")", "[a | a]");
        row("InStr forms", R"(Formula = InStr("a^b^c", "^") & InStr(3, "a^b^c", "^") & InStr(1, "ABC", "b", vbTextCompare) & InStr(1, "ABC", "b", 0) & InStr("", ""))", "24200");
        row("Mid past the end", R"(Formula = "[" & Mid("abc", 5) & Mid("abc", 2, 10) & "]")", "[bc]");
        row("Replace", R"(Formula = Replace("a-b-c", "-", "^") & Replace("aXbxc", "x", "", 1, -1, 1) & Replace("abcabc", "b", "B", 3) & Replace("aaaa", "a", "b", 1, 2))", "a^b^cabccaBcbbaa");
        row("Space String", R"(Formula = "[" & Space(2) & String(3, "ab") & String(2, 65) & "]")", "[  aaaAA]");
        row("case", R"(Formula = LCase(Lab("LastName")) & UCase("x"))", "lastX");
        row("Chr Asc", R"(Formula = Chr(65) & Asc("a") & Chr(128) & Asc(Chr(150)))", QStringLiteral("A97\u20ac150"));
        row("Null through text functions", R"(Formula = IsNull(Trim(Lab("MiddleName"))) & IsNull(Mid(Lab("MiddleName"), 2)) & IsNull(Len(Null)))", "TrueTrueTrue");
        row("quotes in strings", R"(Formula = "say ""hi""")", "say \"hi\"");
        // Dates.
        row("date column at midnight", R"(Formula = Lab("Birthdate"))", "2/3/1980");
        row("date column with time", R"(Formula = Lab("RequestDate") & "")", "1/5/2026 7:04:09 AM");
        row("date parts", R"(Formula = Year(Lab("Birthdate")) & Right("0" & Month(Lab("Birthdate")), 2) & Right("0" & Day(Lab("Birthdate")), 2))", "19800203");
        row("time parts", R"(Formula = Hour(Lab("RequestDate")) & ":" & Minute(Lab("RequestDate")) & ":" & Second(Lab("RequestDate")))", "7:4:9");
        row("FormatDateTime", R"(Formula = FormatDateTime(Lab("RequestDate")) & "|" & FormatDateTime(Lab("RequestDate"), vbLongDate) & "|" & FormatDateTime(Lab("RequestDate"), 2) & "|" & FormatDateTime(Lab("RequestDate"), vbLongTime) & "|" & FormatDateTime(Lab("RequestDate"), vbShortTime))",
            "1/5/2026 7:04:09 AM|Monday, January 5, 2026|1/5/2026|7:04:09 AM|07:04");
        row("date arithmetic", R"(Formula = (Lab("Birthdate") + 1) & "|" & (CDate("2/5/1980") - Lab("Birthdate")))", "2/4/1980|2");
        row("date literal compares", R"(Formula = (#2/3/1980# = Lab("Birthdate")) & (Lab("RequestDate") > #1/1/2026#))", "TrueTrue");
        row("CDate texts", R"(Formula = CDate("1980-02-03 19:04") & "|" & CDate("February 3, 1980") & "|" & CDate("3-Feb-80") & "|" & CDate("13/2/2026") & "|" & CDate("19:04:09") & "|" & CDate("Monday, January 5, 2026"))",
            "2/3/1980 7:04:00 PM|2/3/1980|2/3/1980|2/13/2026|7:04:09 PM|1/5/2026");
        row("CDate of a number", R"(Formula = CDate(29254) & "|" & CDate(0.5))", "2/3/1980|12:00:00 PM");
        row("texts ending in a digit", R"(Formula = CDbl("5") + CDbl("12") + CInt("-3"))", "14");
        // Numbers and operators.
        row("rounding to even", R"(Formula = CInt("2.5") & CInt(3.5) & CLng("-7.5") & CInt(True))", "24-8-1");
        row("text to number", R"(Formula = (CDbl(" 1,234.5 ") / 2) & "|" & ("1" + 2) & "|" & ("1" + "2") & "|" & ("5" * "2"))", "617.25|3|12|10");
        row("number forms", R"(Formula = CStr(1/3) & "|" & (0.1 + 0.2) & "|" & 10 / 4 & "|" & 1E+20 * 10 & "|" & 0.00001 & "|" & 123456789012345678 & "|" & 1.5e-7 & "|" & -0.5 & "|" & 4 / 2)",
            "0.333333333333333|0.3|2.5|1E+21|1E-05|1.23456789012346E+17|1.5E-07|-0.5|2");
        row("integer division and Mod", R"(Formula = 7 \ 2 & " " & 7 Mod 3 & " " & -7 \ 2 & " " & -7 Mod 3 & " " & 7.5 \ 2)", "3 1 -3 -1 4");
        row("precedence", R"(Formula = (-2 ^ 2) & "|" & (2 + 3 * 4 ^ 2 / 8) & "|" & (5 - 2 - 1) & "|" & (1 & 2 + 3) & "|" & 2 ^ -1 & "|" & 2 ^ 3 ^ 2)", "-4|8|2|15|0.5|64");
        row("integers widen", R"(Formula = (32767 + 1) & "|" & (2147483647 + 1) & "|" & (True + 1) & "|" & (&HFF + &HFFFF))", "32768|2147483648|0|254");
        row("logic and bits", R"(Formula = (Not 0 And 5) & "|" & (6 Or 1) & "|" & (Not True) & "|" & (True Xor False) & "|" & (3 Eqv 5) & "|" & (False Imp Null))", "5|7|False|True|-7|True");
        row("text with number literal", R"(Formula = (Lab("RefNum") = 42) & (Lab("Idnum") = "1234") & (Lab("Idnum") > 999))", "TrueTrueTrue");
        row("text with number variable", "Dim a, b\r\na = 10: b = \"9\"\r\nFormula = (a < b) & (b > a)", "TrueTrue");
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

    void errors_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<qlonglong>("number");
        QTest::addColumn<QString>("description");
        auto row = [](const char *name, const char *formula, long number, const char *description) {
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
        row("no End If", "If 1 Then\r\nFormula = 1", 1012, "Expected 'If'");
        row("expression", R"(Formula = Lab("LastName") &)", 1023, "Expected expression");
        row("Formula declared twice", "Dim Formula", 1041, "Name redefined");
        row("exit outside a loop", "Exit For", 1039, "Invalid 'exit' statement");
        row("function inside the formula", "Function Inner()\r\nEnd Function", 1002, "Syntax error");
        row("object identity", "Formula = (Lab Is Lab)", 1006, "Expected ')'");
        // Run time, raised by Run.
        row("unknown column", R"(Formula = Lab("NoSuchColumn"))", 3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
        row("ordinal out of range", "Formula = Lab.Fields(99).Value", 3265, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
        row("text times number", R"(Formula = "abc" * 2)", 13, "Type mismatch");
        row("unknown function", "Formula = NoSuchFunction(1)", 13, "Type mismatch");
        row("no object creation", R"(Formula = CreateObject("WScript.Shell"))", 13, "Type mismatch");
        row("no Eval", R"(Formula = Eval("1 + 1"))", 13, "Type mismatch");
        row("no Execute", R"(Execute "Formula = 1")", 13, "Type mismatch");
        row("empty text to number", R"(Formula = CInt(""))", 13, "Type mismatch");
        row("bad date text", R"(Formula = CDate("2/30/2026"))", 13, "Type mismatch");
        row("CStr of Null", R"(Formula = CStr(Lab("MiddleName")))", 94, "Invalid use of Null");
        row("Null length", R"(Formula = Left("abc", Null))", 94, "Invalid use of Null");
        row("division by zero", "Formula = 1 / 0", 11, "Division by zero");
        row("integer division by zero", "Formula = 5 Mod 0", 11, "Division by zero");
        row("CInt overflow", "Formula = CInt(40000)", 6, "Overflow");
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
        row("runaway loop", "Do\r\nLoop", -2147467260, "Script execution timed out");
        row("runaway text", "Formula = \"x\"\r\nDo: Formula = Formula & Formula: Loop", 14, "Out of string space");
    }

    void errors()
    {
        QFETCH(QString, formula);
        QFETCH(qlonglong, number);
        QFETCH(QString, description);
        const Error e = errorOf([&] { formatElement(formula); });
        QCOMPARE(qlonglong(e.number()), number);
        QCOMPARE(e.description(), description);
        QCOMPARE(e.source(), number >= 1000 && number < 2000 ? QStringLiteral("VBScript compilation error") : QStringLiteral("VBScript runtime error"));
    }

    void syntaxErrorComesFromAddCode()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        QCOMPARE(errorOf([&] { script.AddCode(QStringLiteral("Function F()\r\nF = 1 +* 2\r\nEnd Function")); }).number(), 1002);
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
        QVERIFY(platform::IsScriptNull(formatElement(QStringLiteral("Formula = Lab(\"MiddleName\")"))));
        QVERIFY(!formatElement(QStringLiteral("Dim unused")).isValid());  // never assigned: Empty

        using platform::ScriptValueText;
        QCOMPARE(ScriptValueText(QVariant()), QString());
        QCOMPARE(ScriptValueText(platform::ScriptNull()), QString());
        QCOMPARE(ScriptValueText(QVariant(3.0)), QStringLiteral("3"));
        QCOMPARE(ScriptValueText(QVariant(false)), QStringLiteral("False"));
        QCOMPARE(ScriptValueText(QVariant(QDate(1980, 2, 3))), QStringLiteral("2/3/1980"));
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
        QCOMPARE(script.Run(QStringLiteral("use"), {QVariant::fromValue(patientRow())}).toString(),
                 QStringLiteral("S9S9|aXX|3628800|1"));
        // Globals live as long as the control.
        QCOMPARE(script.Run(QStringLiteral("Twice"), {QStringLiteral("b")}).toString(), QStringLiteral("bb"));
        script.AddCode(QStringLiteral("Function Calls2()\r\nCalls2 = calls\r\nEnd Function"));
        QCOMPARE(script.Run(QStringLiteral("Calls2")), QVariant(2));

        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("NoSuchProcedure")); }).number(), 35);
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Twice")); }).number(), 450);
        QCOMPARE(errorOf([&] { script.AddCode(QStringLiteral("Function Twice()\r\nEnd Function")); }).number(), 1041);

        // A fresh control knows nothing of another.
        ScriptControl other;
        other.setLanguage(QStringLiteral("vbscript"));
        other.AddCode(QStringLiteral("Function F()\r\nF = IsEmpty(calls)\r\nEnd Function"));
        QCOMPARE(other.Run(QStringLiteral("F")), QVariant(true));
    }

    void onlyVBScriptIsKnown()
    {
        ScriptControl unset;
        QCOMPARE(errorOf([&] { unset.AddCode(QStringLiteral("x = 1")); }).number(), 380);
        ScriptControl other;
        other.setLanguage(QStringLiteral("JScript"));
        QCOMPARE(errorOf([&] { other.AddCode(QStringLiteral("x = 1")); }).number(), 380);
    }

    void runawayScriptsStop()
    {
        ScriptControl script;
        script.setLanguage(QStringLiteral("VBScript"));
        script.AddCode(QStringLiteral("Function Deep(n)\r\n  Deep = Deep(n + 1)\r\nEnd Function\r\n"
                                      "Function Wide(n)\r\n  If n > 0 Then Wide = Wide(n - 1) + Wide(n - 1)\r\nEnd Function\r\n"
                                      "Function Again()\r\n  Again = Again\r\nEnd Function"));
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Deep"), {1}); }).number(), 28);
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Again")); }).number(), 28);
        QCOMPARE(errorOf([&] { script.Run(QStringLiteral("Wide"), {60}); }).number(), -2147467260);
        // The engine is still usable afterwards.
        QCOMPARE(script.Run(QStringLiteral("Wide"), {3}), QVariant(0));

        // Nesting deeper than any formula is refused when the code is added.
        const QString deep = QStringLiteral("Formula = ") + QString(1000, QLatin1Char('(')) + QLatin1Char('1')
                             + QString(1000, QLatin1Char(')'));
        QCOMPARE(errorOf([&] { formatElement(deep); }).number(), 28);
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("Formula = 1") + QStringLiteral(" + 1").repeated(5000)); }).number(), 28);
        // Single-line Ifs nest too, also through their Else (a long chain overran the stack).
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("If 1 Then ").repeated(50000) + QStringLiteral("Formula = 1")); }).number(), 28);
        QCOMPARE(errorOf([&] { formatElement(QStringLiteral("If 0 Then Formula = 0 Else ").repeated(50000) + QStringLiteral("Formula = 1")); }).number(), 28);
        QCOMPARE(formatElement(QStringLiteral("If 1 Then ").repeated(40) + QStringLiteral("Formula = 1")), QVariant(1));
        const QString fine = QStringLiteral("Formula = ") + QString(40, QLatin1Char('(')) + QLatin1Char('1')
                             + QString(40, QLatin1Char(')'));
        QCOMPARE(formatElement(fine), QVariant(1));
    }
};

QTEST_GUILESS_MAIN(TestVbscript)
#include "tst_vbscript.moc"

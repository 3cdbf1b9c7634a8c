/*
 * Builds script source around a formula text, loads it into a local engine and calls it by name,
 * handing back the engine's result.
 */
#include "FormulaHook.h"

#include "platform/Recordset.h"
#include "platform/VbText.h"
#include "platform/vbscript/ScriptControl.h"

QVariant RunFormatElement(platform::Recordset &Lab, const QString &Formula)
{
    if (vb::Trim(Formula).isEmpty())
        return QString();
    platform::ScriptControl objScript;
    objScript.setLanguage(QStringLiteral("VBScript"));
    const QString crlf = QStringLiteral("\r\n");
    // The line break after the formula keeps a VBScript comment at its end from swallowing the
    // assignment.
    objScript.AddCode(QStringLiteral("Function FormatElement (Lab) ") + crlf + QStringLiteral("Dim Formula ") + crlf
                      + Formula + QLatin1Char(' ') + crlf + QStringLiteral("  FormatElement = Formula ") + crlf
                      + QStringLiteral("End Function"));
    return objScript.Run(QStringLiteral("FormatElement"), {QVariant::fromValue(Lab)});
}

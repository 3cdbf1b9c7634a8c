/*
 * Loads the program's settings from the store into global variables, driven by one table. Each row
 * names where a setting is stored, its default, how its text is read and which global receives it.
 * ReadProgramSettings walks the table, takes the text from StoredText, converts it by the row's
 * kind and writes through the row's pointer. The conversions throw instead of falling back to the
 * default, so an unreadable text ends the walk at that row.
 */
#include "ProgramSettings.h"

#include "platform/Error.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QLocale>
#include <cmath>

// The starting values repeat the defaults in Rows(), so code that runs before ReadProgramSettings
// sees the same values; a default changed here must be changed there as well. The three folders
// are the exception: they start empty and get the program's folder only when read.
int intAlwaysShowWindow = 1;
bool bolAutoStart = false;
bool bolFileMode = false;
QString strRequestDir;
QString strResultDir;
bool bolAlarmEnabled = false;
bool bolMoveFile = false;
QString strMoveFileDir;
bool bolAutoReconnect = false;
QString strLISId = QStringLiteral("ZEV_LAB");
bool bolMultiOrder = false;
bool bolSendPV1 = false;
bool bolNumericMsgCtrlId = false;
QString strPxName = QStringLiteral("<LN>^<FN>^<MN>");
QString strHL7Version = QStringLiteral("2.3");
QString strMessageType = QStringLiteral("ORM^O01");
QString strResultPort = QStringLiteral("1987");
QString strMessageTypeACK = QStringLiteral("ORM^O01");
QString strOrderControl = QStringLiteral("NW");
bool bolMultiORC = false;
bool bolSendSPM = false;
QString strAppAckType = QStringLiteral("AL");
QString strAccAckType = QStringLiteral("ER");
bool bolUseLISCode = false;
bool bolSendEVN = false;
QString strPV1Location;
QString strHostIP;
QString strRequestPort = QStringLiteral("1988");
QString strPatientIdTemplate = QStringLiteral("<HOSPNUM>");
QString strOrderStatus;
QString strPlacerOrdNum = QStringLiteral("<SAMPLEID>");
QString strUniversalServiceId = QStringLiteral("<CODE>");
QString strFillerOrdNum;
QString strEntererLocation;
QString strSpecimenSource;
QString strSpecimenReceivedDT;
QString strOBROrderingProvider;
QString strORCOrderingProvider;
bool bolUseNTE = false;
bool bolPassCancelled = false;

namespace ProgramSettings {

namespace {
using K = Kind;

using Target = std::variant<std::monostate, int *, bool *, QString *>;

// Builds a row stored under kProgramTitle. The table's first row is written out in full because it
// belongs to kFormsApp.
Row row(const char *section, const char *key, const QString &def, Kind kind, Target target, bool folderDefault = false)
{
    return Row{kProgramTitle, QString::fromLatin1(section), QString::fromLatin1(key), def, kind, folderDefault, target};
}


// Being noreturn, it lets the conversions use their number after the check without a further
// return. The message quotes the text as it was stored, blanks included.
[[noreturn]] void mismatch(const QString &text, const Row &r, const char *kind)
{
    throw platform::Error(platform::err::TypeMismatch,
                          QStringLiteral("Type mismatch: setting %1/%2 holds \"%3\", which is not %4")
                              .arg(r.section, r.key, text, QString::fromLatin1(kind)));
}

// A number as the classic conversions read it: blanks around it, a sign, decimals, an exponent,
// or &H / &O for hexadecimal and octal.
bool readNumber(const QString &text, double &value)
{
    // Blank text is no number, so an empty stored value raises the mismatch instead of counting as
    // 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        bool ok = false;
        // The two-character prefix is cut off and the rest read in its base: "&H1F" gives 31 and
        // "&O17" gives 15. A bare "&H" leaves nothing to read and fails.
        const qlonglong v = t.mid(2).toLongLong(&ok, t[1].toUpper() == QLatin1Char('H') ? 16 : 8);
        value = static_cast<double>(v);
        return ok;
    }
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the regional settings are. The finite
    // test turns away "inf" and "nan", which the conversion itself accepts.
    value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}
} // namespace

// Built at the first call and kept until the program ends, so the pointers that Find returns stay
// valid. The order counts: when a text cannot be read, the rows after it are not reached. A row
// with {} as target has no global, but its text is still converted, so a bad flag there throws as
// well.
const QList<Row> &Rows()
{
    static const QList<Row> rows = {
        Row{kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow"), QStringLiteral("1"),
            K::Integer, false, &intAlwaysShowWindow},
        row("StartUp", "AutoStart", QStringLiteral("0"), K::FlagByNumber, &bolAutoStart),
        row("Connection", "ConnectionMode", QStringLiteral("0"), K::Flag, &bolFileMode),
        row("Directory", "Requests", QString(), K::Text, &strRequestDir, true),
        row("Directory", "Results", QString(), K::Text, &strResultDir, true),
        row("Alarm", "Enable", QStringLiteral("0"), K::FlagByNumber, &bolAlarmEnabled),
        row("Directory", "MoveFile", QStringLiteral("0"), K::Flag, &bolMoveFile),
        row("Directory", "MoveFileDir", QString(), K::Text, &strMoveFileDir, true),
        row("StartUp", "AutoReconnect", QStringLiteral("0"), K::FlagByNumber, &bolAutoReconnect),
        row("Connection", "LISId", QStringLiteral("ZEV_LAB"), K::Text, &strLISId),
        row("OBR", "MultiOrder", QStringLiteral("False"), K::Flag, &bolMultiOrder),
        row("PV1", "Active", QStringLiteral("False"), K::Flag, &bolSendPV1),
        row("MSH", "NumericMessageControlId", QStringLiteral("False"), K::Flag, &bolNumericMsgCtrlId),
        row("PID", "PxName", QStringLiteral("<LN>^<FN>^<MN>"), K::Template, &strPxName),
        row("MSH", "HL7Version", QStringLiteral("2.3"), K::Text, &strHL7Version),
        row("MSH", "MessageType", QStringLiteral("ORM^O01"), K::Text, &strMessageType),
        row("Connection", "ResultPort", QStringLiteral("1987"), K::Text, &strResultPort),
        row("MSH", "MessageTypeACK", QStringLiteral("ORM^O01"), K::Text, &strMessageTypeACK),
        row("ORC", "OrderControl", QStringLiteral("NW"), K::Text, &strOrderControl),
        row("ORC", "MultiORC", QStringLiteral("False"), K::Flag, &bolMultiORC),
        row("SPM", "Active", QStringLiteral("False"), K::Flag, &bolSendSPM),
        row("MSH", "AppAckType", QStringLiteral("AL"), K::Text, &strAppAckType),
        row("MSH", "AccAckType", QStringLiteral("ER"), K::Text, &strAccAckType),
        row("OBR", "SpecimenActionCode", QStringLiteral("A"), K::Text, {}),
        row("Connection", "UseLISCode", QStringLiteral("0"), K::Flag, &bolUseLISCode),
        row("EVN", "Active", QStringLiteral("0"), K::Flag, &bolSendEVN),
        row("PV1", "Location", QString(), K::Text, &strPV1Location),
        row("OBR", "TestName", QStringLiteral("1"), K::Flag, {}),
        row("Connection", "HostIP", QString(), K::Text, &strHostIP),
        row("Connection", "RequestPort", QStringLiteral("1988"), K::Text, &strRequestPort),
        row("PID", "PatientId", QStringLiteral("<HOSPNUM>"), K::Template, &strPatientIdTemplate),
        row("ORC", "OrderStatus", QString(), K::Text, &strOrderStatus),
        row("OBR", "PlacerOrdNum", QStringLiteral("<SAMPLEID>"), K::Template, &strPlacerOrdNum),
        row("OBR", "UniversalServiceId", QStringLiteral("<CODE>"), K::Template, &strUniversalServiceId),
        row("ORC", "FillerOrdNum", QString(), K::Template, &strFillerOrdNum),
        row("ORC", "EntererLocation", QString(), K::Template, &strEntererLocation),
        row("OBR", "SpecimenSource", QString(), K::Template, &strSpecimenSource),
        row("OBR", "SpecimenReceivedDT", QString(), K::ColumnName, &strSpecimenReceivedDT),
        row("OBR", "OrderingProvider", QString(), K::Formula, &strOBROrderingProvider),
        row("ORC", "OrderingProvider", QString(), K::Formula, &strORCOrderingProvider),
        row("NTE", "UseNTE", QStringLiteral("False"), K::Flag, &bolUseNTE),
        row("ORC", "PassCancelled", QStringLiteral("False"), K::Flag, {}),
    };
    return rows;
}

const Row *Find(const QString &section, const QString &key)
{
    // Both parts must match, case included. The key alone is not enough: "OrderingProvider" is
    // found under OBR and under ORC, and "Active" under several sections.
    for (const Row &r : Rows())
        if (r.section == section && r.key == key)
            return &r;
    return nullptr;
}

QString StoredText(const Row &r)
{
    // The folder rows carry an empty defaultValue; their real default is asked for here, at the
    // time of reading.
    return platform::GetSetting(r.app, r.section, r.key, r.programFolderDefault ? platform::programFolder() : r.defaultValue);
}

int ToInteger(const QString &text, const Row &r)
{
    double v = 0;
    if (!readNumber(text, v))
        mismatch(text, r, "an integer");
    const double rounded = std::nearbyint(v);  // halves to even, as the classic conversion rounds
    // The range is that of a 16-bit integer and is checked after rounding: "32767.4" becomes 32767
    // and passes, "32767.5" becomes 32768 and overflows. This raises error 6, not the mismatch.
    if (rounded < -32768 || rounded > 32767)
        throw platform::Error(6, QStringLiteral("Overflow: setting %1/%2 holds \"%3\"").arg(r.section, r.key, text));
    return static_cast<int>(rounded);
}

// Stricter than ToFlag: the word "True" is a mismatch here and "40000" overflows. It also rounds
// first, so "0.4" is false here but true in ToFlag.
bool ToFlagByNumber(const QString &text, const Row &r) { return ToInteger(text, r) != 0; }

bool ToFlag(const QString &text, const Row &r)
{
    // The two words are tried before the number, in any case and with blanks around them. Any
    // number other than zero is true, "-1" included.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (!readNumber(t, v))
        mismatch(text, r, "a flag");
    return v != 0;
}

QString ToColumnName(const QString &text)
{
    // Removes every angle bracket, not just an outer pair: "<COL>" becomes "COL", and a text
    // without brackets stays as it is.
    QString s = text;
    s.remove(QLatin1Char('<'));
    s.remove(QLatin1Char('>'));
    return s;
}

void ReadProgramSettings()
{
    // The switch names every Kind and has no default; a new kind needs a case here, or its
    // settings are read and dropped.
    for (const Row &r : Rows()) {
        const QString text = StoredText(r);
        switch (r.kind) {
        case Kind::Integer: {
            const int v = ToInteger(text, r);
            // get_if gives null when the row has no target of this type; otherwise it points to
            // the stored pointer, hence the double dereference. The conversion has already run by
            // then, so the check of the text does not depend on a target.
            if (int *const *t = std::get_if<int *>(&r.target)) **t = v;
            break;
        }
        case Kind::FlagByNumber:
        case Kind::Flag: {
            const bool v = r.kind == Kind::Flag ? ToFlag(text, r) : ToFlagByNumber(text, r);
            if (bool *const *t = std::get_if<bool *>(&r.target)) **t = v;
            break;
        }
        case Kind::ColumnName:
        case Kind::Text:
        case Kind::Template:
        case Kind::Formula:
            // These four kinds accept any text. Templates and formulas are stored unexpanded; only
            // a column name is altered.
            if (QString *const *t = std::get_if<QString *>(&r.target))
                **t = r.kind == Kind::ColumnName ? ToColumnName(text) : text;
            break;
        }
    }
}

} // namespace ProgramSettings

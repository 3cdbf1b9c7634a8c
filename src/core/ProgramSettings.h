#pragma once

#include <QString>
#include <QList>

#include <variant>

// The in-memory copy of the program's settings: one global per setting, filled by
// ReadProgramSettings (called by Main) and read by the message builders and the engine.

inline const QString kProgramTitle = QStringLiteral("Quorvel");
inline const QString kFormsApp = QStringLiteral("Pelmor Forms");

extern int intAlwaysShowWindow;
extern bool bolAutoStart;
extern bool bolFileMode;
extern QString strRequestDir;
extern QString strResultDir;
extern bool bolAlarmEnabled;
extern bool bolMoveFile;
extern QString strMoveFileDir;
extern bool bolAutoReconnect;
extern QString strLISId;
extern bool bolMultiOrder;
extern bool bolSendPV1;
extern bool bolNumericMsgCtrlId;
extern QString strPxName;
extern QString strHL7Version;
extern QString strMessageType;
extern QString strResultPort;
extern QString strMessageTypeACK;
extern QString strOrderControl;
extern bool bolMultiORC;
extern bool bolSendSPM;
extern QString strAppAckType;
extern QString strAccAckType;
extern bool bolUseLISCode;
extern bool bolSendEVN;
extern QString strPV1Location;
extern QString strHostIP;
extern QString strRequestPort;
extern QString strPatientIdTemplate;
extern QString strOrderStatus;
extern QString strPlacerOrdNum;
extern QString strUniversalServiceId;
extern QString strFillerOrdNum;
extern QString strEntererLocation;
extern QString strSpecimenSource;
extern QString strSpecimenReceivedDT;
extern QString strOBROrderingProvider;
extern QString strORCOrderingProvider;
extern bool bolUseNTE;
// Set only by the control panel's Apply; nothing reads it.
extern bool bolPassCancelled;

namespace ProgramSettings {

enum class Kind { Text, Template, Formula, FlagByNumber, Flag, Integer, ColumnName };

// One stored setting: where it lives, its default (the program's folder for the three folders)
// and how its text is read.
struct Row {
    QString app;
    QString section;
    QString key;
    QString defaultValue;
    Kind kind;
    bool programFolderDefault = false;
    // The global Main fills; none for the settings that are stored only.
    std::variant<std::monostate, int *, bool *, QString *> target;
};

// Every setting, in the order Main reads them.
const QList<Row> &Rows();
// The row of a section and key (nullptr when there is none).
const Row *Find(const QString &section, const QString &key);
// The stored text of a row, or its default when the key is missing.
QString StoredText(const Row &row);

// The conversions, shared by Main and the control panel. Each throws Error 13 naming the setting
// and its text when the text cannot be read as its kind.
int ToInteger(const QString &text, const Row &row);
bool ToFlagByNumber(const QString &text, const Row &row);
bool ToFlag(const QString &text, const Row &row);
QString ToColumnName(const QString &text);

// Reads every setting from the store into the globals, in order. Throws on the first text that
// cannot be read as its kind; the globals read before it keep their new values.
void ReadProgramSettings();

} // namespace ProgramSettings

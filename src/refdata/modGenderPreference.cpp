/*
 * Decides whether a new reference range may stand beside those already stored for the same
 * instrument and examination. It reads their sexes and specimens, then applies different rules for
 * none, one or several of them. The first rule that is broken shows its message and ends the check
 * with false. Edits only run their lookups and pass.
 */
#include "modGenderPreference.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Prompt.h"
#include "platform/Recordset.h"

#include <QStringList>

namespace {
const QString kGetRefenceGender = QStringLiteral("Laboratory..Lab_Barcode_GetRefenceGender");
enum LookupMode { ModeRanges = 0, ModeByRange = 1, ModeBySpecimen = 2 };

// Returns false so that a rule can show its message and end the check in one statement.
bool refuse(const QString &text)
{
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly, QStringLiteral("Message"));
    return false;
}

QString alreadyExists(const GenderPreference &g)
{
    return g.examName + QStringLiteral(" exam under ") + g.instrumentName + QStringLiteral(" with a ") + g.sexName +
           QStringLiteral(" gender preference already exists!");
}

// An edit runs both lookups the stored procedure expects of it and then lets the save go on.
bool editPasses(const GenderPreference &g)
{
    platform::Connection &cn = SQLConnection();
    cn.OpenRecordset(kGetRefenceGender, {ModeByRange, g.referenceId}).Close();
    cn.OpenRecordset(kGetRefenceGender, {ModeRanges, QString(), g.instrumentId, g.examCode, g.sexCode}).Close();
    return true;
}
} // namespace

bool ValidGenderPreference(const GenderPreference &g)
{
    if (g.intSaveMode != 0)
        return editPasses(g);

    // The stored ranges of the instrument and examination: their sex and specimen, in order.
    QStringList arrSex;
    // Filled in step with arrSex: the same index means the same stored range.
    QStringList arrSpecimenId;
    {
        platform::Recordset rs = SQLConnection().OpenRecordset(
            kGetRefenceGender,
            {ModeRanges, QString(), g.instrumentId, g.examCode, g.sexCode, g.pickedBarcodeId, g.pickedSpecimenId});
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            arrSex << rs.Text(QStringLiteral("Sex"));
            arrSpecimenId << rs.Text(QStringLiteral("SpecimenId"));
        }
        rs.Close();
    }
    const QString &s = g.sexCode;

    // With nothing stored there is no clash; only a blank sex with the sex option ticked is
    // refused.
    if (arrSex.isEmpty()) {
        if (s.isEmpty() && g.enableSex)
            return refuse(QStringLiteral("Please specify gender preference."));
        return true;
    }

    // The order of the tests matters. Once the equal, blank-blank and blank-against-sex cases are
    // dealt with, only two different sexes are left for the lookup, such as a stored M and a new
    // F.
    if (arrSex.size() == 1) {
        const QString &S = arrSex[0];
        const QString &P = arrSpecimenId[0];
        if (!S.isEmpty() && S == s)
            return refuse(QStringLiteral("Please specify a different gender preference."));
        // Two blanks clash only for the same specimen; for another specimen they match none of the
        // later tests and the range is accepted.
        if (P == g.specimenText && S.isEmpty() && s.isEmpty())
            return refuse(QStringLiteral("You can't add the same exam with similar gender preference."));
        if (S.isEmpty() && !s.isEmpty())
            return refuse(QStringLiteral("You can edit the ") + g.examName + QStringLiteral(" exam under ") +
                          g.instrumentName + QStringLiteral(" and change its gender preference."));
        if (!S.isEmpty() && s.isEmpty())
            return refuse(QStringLiteral("You can't add ") + g.examName + QStringLiteral(" exam under ") +
                          g.instrumentName +
                          QStringLiteral(" with a blank preference. There is an existing exam with MALE / FEMALE "
                                         "gender preference."));
        if (!S.isEmpty() && !s.isEmpty()) {
            platform::Recordset rs = SQLConnection().OpenRecordset(
                kGetRefenceGender, {ModeBySpecimen, QString(), g.instrumentId, g.examCode, s, g.specimenText});
            // The count is tested first, so the Sex field is read only when the lookup found a
            // record.
            const bool taken = rs.RecordCount() > 0 && rs.Text(QStringLiteral("Sex")) == s;
            rs.Close();
            if (taken)
                return refuse(alreadyExists(g));
        }
        return true;
    }

    // Several ranges: the new one's sex must be none of theirs (two blanks are the same).
    if (arrSex.contains(s))
        return refuse(alreadyExists(g));
    return true;
}

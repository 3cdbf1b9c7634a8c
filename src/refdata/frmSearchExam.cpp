/*
 * Runs one examination search in a modal dialog and passes text, mode and result through variables
 * shared with the calling screen. The caller first calls HandOver, then ShowModal, and afterwards
 * reads the picked values, which outlive the dialog because they are not its members.
 */
#include "frmSearchExam.h"

#include "SearchHandOver.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

namespace {
const QString kSearchExams = QStringLiteral("Laboratory..Lab_Barcode_SearchExams");
const QString kSearchExamsRR = QStringLiteral("Laboratory..Lab_Barcode_SearchExamsRR");
} // namespace

void frmSearchExam::ShowModal(QWidget *owner)
{
    frmSearchExam dialog(owner);
    dialog.RunModal();
}

bool frmSearchExam::HandOver(const QString &typed, qint16 mode)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    // Emptied before the search, so that a dialog closed without a pick leaves no earlier
    // examination behind.
    strPickedExamCode.clear();
    strPickedExamName.clear();
    strSearchText = text;
    intSearchMode = mode;
    return true;
}

frmSearchExam::frmSearchExam(QWidget *owner)
    : SearchDialog(owner, QStringLiteral("frmSearchExam"), QStringLiteral("Laboratory Examinations"),
                   QStringLiteral("Double-click on the list below to select examination."),
                   QStringLiteral("fgdExamination"), {90, 500, 600, 5300},
                   {QString(), QStringLiteral("Sec."), QStringLiteral("Code"), QStringLiteral("Exam Name")})
{
    fgdExamination = grid;
}

void frmSearchExam::RunSearch()
{
    // The text goes to the database as a bound value; the search takes "%" and "_" as they are.
    platform::Recordset rs =
        SQLConnection().OpenRecordset(intSearchMode == 0 ? kSearchExams : kSearchExamsRR, {strSearchText});
    if (rs.RecordCount() <= 0) {
        NothingFound(rs, QStringLiteral("No examination found!"), QStringLiteral("Search Examination"));
        return;
    }
    // The field order must match colSection, colCode and colExamName, because Picked reads the
    // chosen row back by those columns.
    FillRows(rs, {QStringLiteral("LabSectionID"), QStringLiteral("LabExamID"), QStringLiteral("LabExam")});
    rs.Close();
}

void frmSearchExam::Picked(int row)
{
    strPickedSection = CellText(row, colSection);
    strPickedExamCode = CellText(row, colCode);
    strPickedExamName = CellText(row, colExamName);
}

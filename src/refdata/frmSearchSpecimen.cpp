/*
 * Searches the specimens of one examination and leaves the result in variables shared with the
 * calling screen. RunSearch either fills the list, from which Picked later copies the chosen row,
 * or in exact mode takes the first record and closes at once. The search texts and the mode must
 * be set before ShowModal.
 */
#include "frmSearchSpecimen.h"

#include "SearchHandOver.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

namespace {
const QString kSearchSpecimen = QStringLiteral("Laboratory..Lab_Barcode_SearchSpecimen");
const QString kBarcodeId = QStringLiteral("BarcodeID");
const QString kSpecimenId = QStringLiteral("SpecimenId");
const QString kSpecimen = QStringLiteral("Specimen");
} // namespace

void frmSearchSpecimen::ShowModal(QWidget *owner)
{
    frmSearchSpecimen dialog(owner);
    dialog.RunModal();
}

frmSearchSpecimen::frmSearchSpecimen(QWidget *owner)
    : SearchDialog(owner, QStringLiteral("frmSearchSpecimen"), QStringLiteral("Laboratory Specimens"),
                   QStringLiteral("Double-click on the list below to select specimen."), QStringLiteral("fgdSpecimen"),
                   {90, 300, 600, 5000},
                   {QString(), QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Specimen")})
{
    fgdSpecimen = grid;
}

void frmSearchSpecimen::RunSearch()
{
    const bool exact = intSearchMode != 0;
    // The texts go to the database as bound values; the search takes "%" and "_" as they are.
    platform::Recordset rs = SQLConnection().OpenRecordset(
        kSearchSpecimen, {exact ? QStringLiteral("1") : QStringLiteral("0"), strSearchText, strSpecimenText});
    if (rs.RecordCount() < 1) {
        NothingFound(rs, QStringLiteral("No specimen found!"), QStringLiteral("Search Specimen"));
        return;
    }
    // No row is ever listed on this path, so Picked has nothing to read: the values come straight
    // from the record, and bolPicked is set here by hand before the dialog closes.
    if (exact) {
        rs.MoveFirst();
        strPickedBarcodeId = rs.Text(kBarcodeId);
        strPickedSpecimenId = rs.Text(kSpecimenId);
        strPickedSpecimen = rs.Text(kSpecimen);
        bolPicked = true;
        rs.Close();
        accept();
        return;
    }
    // The field order must match colBarcodeId, colSpecimenId and colSpecimen, which Picked uses.
    FillRows(rs, {kBarcodeId, kSpecimenId, kSpecimen},
             {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignBottom});
    rs.Close();
}

void frmSearchSpecimen::Picked(int row)
{
    strPickedBarcodeId = CellText(row, colBarcodeId);
    strPickedSpecimenId = CellText(row, colSpecimenId);
    strPickedSpecimen = CellText(row, colSpecimen);
}

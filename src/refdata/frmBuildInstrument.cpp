/*
 * Adds, renames and deletes instruments through stored procedures, with the grid and two parallel
 * arrays filled together by LoadGrid. Selecting a row sets intSelected, the index through which
 * rename and delete find the id and the old name. Add New and Rename only set bolNewRecord and
 * open the text box; Save reads that flag to choose the mode, the question and the message. Each
 * successful change reloads the grid and switches Rename, Delete and Save off, so a row has to be
 * selected again before the index is used for another rename or delete.
 */
#include "frmBuildInstrument.h"

#include "ScreenParts.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kGetInstruments = QStringLiteral("Laboratory..Lab_Barcode_GetInstruments");
const QString kBuildLabInstrument = QStringLiteral("Laboratory..Lab_Barcode_BuildLabInstrument");
const QString kBuildInstrument = QStringLiteral("Laboratory..Lab_Barcode_BuildInstrument");
// Sent as the first argument of both build procedures, so the numbers are fixed by the database
// side and must not be reordered.
enum BuildMode { ModeNew = 0, ModeRename = 1, ModeDelete = 2 };

const QString kHeader = QStringLiteral("Build Instrument");
const QString kSaveCaption = QStringLiteral("Save Instrument");
const QString kRenameCaption = QStringLiteral("Rename Instrument");
const QString kDeleteCaption = QStringLiteral("Delete Instrument");
} // namespace

void frmBuildInstrument::Install() { ScreenInstance<frmBuildInstrument>::Install(BuildScreenId::LabInstrument); }

frmBuildInstrument *frmBuildInstrument::Loaded() { return ScreenInstance<frmBuildInstrument>::Loaded(); }

frmBuildInstrument::frmBuildInstrument()
    : MaintenanceScreen(QStringLiteral("frmBuildInstrument"), kHeader, 4755, 4680)
{
    // Places are in twips inside the body frame, which starts under the 585-twip band.
    flxGrdInstrument = NewGrid(QStringLiteral("flxGrdInstrument"));
    flxGrdInstrument->setGeometry(px(60), px(60), px(4635), px(2295));

    lblHint = NewHint(fraBody,
                      QStringLiteral("Click on the list above to select an instrument for RENAME or DELETE."), 2415);

    NewCaption(fraBody, QStringLiteral("Instrument Name"), 120, 3000, 1320);

    txtInstrument = new QLineEdit(fraBody);
    txtInstrument->setObjectName(QStringLiteral("txtInstrument"));
    txtInstrument->setMaxLength(30);
    txtInstrument->setGeometry(px(1500), px(3000), px(3135), px(315));

    // Creates the buttons through the member addresses; the tab order, the connections and
    // SetButtons below need them to exist.
    NewCommandButtons(fraBody,
                      {{&cmdNew, "Add &New", "cmdNew"},
                       {&cmdRename, "&Rename", "cmdRename"},
                       {&cmdDelete, "&Delete", "cmdDelete"},
                       {&cmdSave, "&Save", "cmdSave"}},
                      3600);

    // The order Enter's Tab follows.
    setTabOrder(flxGrdInstrument, txtInstrument);
    setTabOrder(txtInstrument, cmdNew);
    setTabOrder(cmdNew, cmdRename);
    setTabOrder(cmdRename, cmdDelete);
    setTabOrder(cmdDelete, cmdSave);

    SendTabsOnEnter(txtInstrument);
    SendTabsOnEnter(flxGrdInstrument);

    // The handler reads the grid's current row itself, which lets Form_Activate call it without a
    // click.
    OnRowSelection(flxGrdInstrument, [this] { flxGrdInstrument_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmBuildInstrument::cmdNew_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmBuildInstrument::cmdRename_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildInstrument::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildInstrument::cmdDelete_Click);

    // The headers and the blank row stand even when the list cannot be read.
    flxGrdInstrument->setRowCount(1);
    FormatGrid();
    SetButtons(true, false, false, false);
    txtInstrument->setEnabled(false);
}

void frmBuildInstrument::FormatGrid()
{
    FormatGridColumns(flxGrdInstrument, {90, 4250}, {QString(), QStringLiteral("Instrument Name")});
}

// Passes three callbacks: one formats the grid, one sizes the arrays from the record count, one
// stores each record. Arrays and grid must be filled in the same order, since a grid row number is
// used directly as an array index.
void frmBuildInstrument::LoadGrid()
{
    FillGrid(
        flxGrdInstrument, kGetInstruments, [this] { FormatGrid(); },
        [this](int n) {
            // The extra element answers for the blank row: 3 instruments give 4 elements, and
            // index 3 keeps id 0 and an empty name. The sizing has to precede the rows, which are
            // written by index and do not grow the arrays.
            arrInstrumentId = QList<int>(n + 1, 0);
            arrInstrumentName = QStringList(n + 1);
        },
        [this](int row, const platform::Recordset &rs) {
            // toInt gives 0 for a value that is not a number, the same id the spare element
            // carries.
            arrInstrumentId[row] = rs.Value(QStringLiteral("InstrumentId")).toInt();
            arrInstrumentName[row] = rs.Text(QStringLiteral("InstrumentName"));
            flxGrdInstrument->setItem(row, colInstrument, new QTableWidgetItem(arrInstrumentName[row]));
        });
}

void frmBuildInstrument::SetButtons(bool bolNew, bool bolRename, bool bolDelete, bool bolSave)
{
    cmdNew->setEnabled(bolNew);
    cmdRename->setEnabled(bolRename);
    cmdDelete->setEnabled(bolDelete);
    cmdSave->setEnabled(bolSave);
}

void frmBuildInstrument::Form_Load()
{
    Trapped(kHeader, [this] { LoadGrid(); });
}

void frmBuildInstrument::Form_Activate()
{
    intCloseState = 0;
    // Treats the current row as newly selected on each activation, so a name being typed is
    // replaced by the row's own, or emptied on the blank row, and Save goes off.
    flxGrdInstrument_Click();
    cmdNew->setFocus();
}

// Without a current row, or on the blank one, intSelected keeps its earlier value; Rename and
// Delete are switched off so that it is not applied to a row the operator did not choose.
void frmBuildInstrument::flxGrdInstrument_Click()
{
    const int row = flxGrdInstrument->currentRow();
    if (row < 0 || Cell(flxGrdInstrument, colInstrument).isEmpty()) {
        txtInstrument->clear();
        SetButtons(true, false, false, false);
        return;
    }
    intSelected = row;
    // The text comes from the array rather than the cell; value() returns an empty string instead
    // of failing when the index is out of range.
    txtInstrument->setText(arrInstrumentName.value(intSelected));
    SetButtons(true, true, true, false);
    txtInstrument->setEnabled(false);
}

// Add New itself stays enabled, so pressing it again starts over with an empty box.
void frmBuildInstrument::cmdNew_Click()
{
    bolNewRecord = true;
    txtInstrument->clear();
    SetButtons(true, false, false, true);
    txtInstrument->setEnabled(true);
    txtInstrument->setFocus();
}

// The box keeps the present name as the starting text. The old name for the question comes from
// arrInstrumentName, so typing over it loses nothing.
void frmBuildInstrument::cmdRename_Click()
{
    bolNewRecord = false;
    SetButtons(true, false, false, true);
    txtInstrument->setEnabled(true);
    txtInstrument->setFocus();
}

// Serves both Add New and Rename, told apart by bolNewRecord. An empty name, a refused question or
// a failed call ends it early with the entry still in the box and Save still on.
void frmBuildInstrument::cmdSave_Click()
{
    const QString caption = bolNewRecord ? kSaveCaption : kRenameCaption;
    // An insert carries the id at the selected index too (the procedure does not use it); with
    // no instrument listed there is none, and it sends 0.
    const QString previousName = arrInstrumentName.value(intSelected);
    const int instrumentId = arrInstrumentId.value(intSelected);
    const QString name = txtInstrument->text();
    if (name.isEmpty()) {
        FailedCheck(QStringLiteral("Fill-up [Instrument Name] before saving!"), caption);
        txtInstrument->setFocus();
        return;
    }
    // Passing both names to a single arg() fills the two places in one pass, so an old name that
    // itself contains "%2" is shown as it is and not replaced by the new one.
    const QString question = bolNewRecord
                                 ? QStringLiteral("Save new instrument [%1]?").arg(name)
                                 : QStringLiteral("Rename instrument [%1] to [%2]?").arg(previousName, name);
    if (!Confirm(question, caption))
        return;

    const bool saved = Trapped(caption, [&] {
        SQLConnection().Execute(kBuildLabInstrument, {bolNewRecord ? ModeNew : ModeRename, instrumentId, name});
    });
    if (!saved) {
        // The operator's entry stays, to be corrected and saved again.
        txtInstrument->setFocus();
        return;
    }

    // A reload that fails does not undo the save, so its result is not checked and the success
    // message still follows.
    Trapped(caption, [this] { LoadGrid(); });
    txtInstrument->clear();
    SetButtons(true, false, false, false);
    txtInstrument->setEnabled(false);
    // The message uses the copy in name, because the box has been emptied by now.
    if (bolNewRecord)
        Done(QStringLiteral("New instrument [%1] has been saved!").arg(name), kSaveCaption);
    else
        Done(QStringLiteral("Instrument has been renamed!"), kRenameCaption);
}

// Deletes the instrument at intSelected after a confirmation. A refusal or a failed call leaves
// the grid, the text and the buttons as they are.
void frmBuildInstrument::cmdDelete_Click()
{
    // Taken before the reload, which may put another instrument at the selected index.
    const QString name = arrInstrumentName.value(intSelected);
    const int instrumentId = arrInstrumentId.value(intSelected);
    if (!Confirm(QStringLiteral("Are you sure you want to delete Instrument [%1]?").arg(name), kDeleteCaption))
        return;
    const bool deleted = Trapped(kDeleteCaption, [&] {
        SQLConnection().Execute(kBuildInstrument, {ModeDelete, QString::number(instrumentId), name});
    });
    if (!deleted)
        return;

    Trapped(kDeleteCaption, [this] { LoadGrid(); });
    txtInstrument->clear();
    // The index is not moved by the reload: after deleting index 2 of 3 instruments it points at
    // the spare element, and after deleting index 0 at whatever now comes first. Keeping Rename
    // and Delete off forces a new selection, which sets it again.
    SetButtons(true, false, false, false);
    Done(QStringLiteral("Instrument [%1] has been deleted!").arg(name), kDeleteCaption);
}

/*
 * Keeps a laboratory's instrument codes by way of two stored procedures that read lists and one
 * that writes. Loading fills the instrument list and then the grid; selecting a grid row copies
 * its code, instrument name and instrument id into the kept fields, which Edit and Delete later
 * use to name the stored record. New and Edit open the inputs and set bolNewRecord, and Save reads
 * that flag to choose its mode, question and messages. After a successful write the grid is read
 * again and the inputs are blanked, so a row must be selected afresh before the next edit or
 * delete.
 */
#include "frmBuildInstrumentCode.h"

#include "ScreenParts.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kGetInstruments = QStringLiteral("Laboratory..Lab_Barcode_GetInstruments");
const QString kGetLabInstrumentCodes = QStringLiteral("Laboratory..Lab_Barcode_GetLabInstrumentCodes");
// One procedure does the insert, the update and the delete; the BuildMode value sent as its first
// parameter tells it which, so the enum's numbers are part of the contract with the database.
const QString kBuildLabInstrumentCode = QStringLiteral("Laboratory..Lab_Barcode_BuildLabInstrumentCode");
enum BuildMode { ModeNew = 0, ModeUpdate = 1, ModeDelete = 2 };

const QString kHeader = QStringLiteral("Build Instrument Code");
const QString kDeleteCaption = QStringLiteral("Delete Instrument");
} // namespace

void frmBuildInstrumentCode::Install() { ScreenInstance<frmBuildInstrumentCode>::Install(BuildScreenId::InstrumentCode); }

frmBuildInstrumentCode *frmBuildInstrumentCode::Loaded() { return ScreenInstance<frmBuildInstrumentCode>::Loaded(); }

frmBuildInstrumentCode::frmBuildInstrumentCode()
    : MaintenanceScreen(QStringLiteral("frmBuildInstrumentCode"), kHeader, 4755, 5100)
{
    // Places are in twips inside the body frame, which starts under the 585-twip band.
    flxGrdInstrument = NewGrid(QStringLiteral("flxGrdInstrument"));
    flxGrdInstrument->setGeometry(px(60), px(60), px(4635), px(2295));

    lblHint = NewHint(fraBody,
                      QStringLiteral("Click on the list above to select an instrument code for EDIT or DELETE."), 2415);

    NewCaption(fraBody, QStringLiteral("Code"), 120, 3000, 1140);
    NewCaption(fraBody, QStringLiteral("Instrument"), 120, 3390, 1140);

    txtCode = new QLineEdit(fraBody);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setGeometry(px(1320), px(3000), px(1455), px(315));

    cboInstrument = new QComboBox(fraBody);
    cboInstrument->setObjectName(QStringLiteral("cboInstrument"));
    cboInstrument->setEditable(false);
    cboInstrument->setGeometry(px(1320), px(3390), px(3315), px(315));

    // The button pointers are filled in through their addresses here, so the tab order and the
    // connections below must come after this call.
    NewCommandButtons(fraBody,
                      {{&cmdNew, "Add &New", "cmdNew"},
                       {&cmdEdit, "&Edit", "cmdEdit"},
                       {&cmdDelete, "&Delete", "cmdDelete"},
                       {&cmdSave, "&Save", "cmdSave"}},
                      4020);

    // The order Enter's Tab follows.
    setTabOrder(flxGrdInstrument, txtCode);
    setTabOrder(txtCode, cboInstrument);
    setTabOrder(cboInstrument, cmdNew);
    setTabOrder(cmdNew, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, cmdSave);

    // The instrument list has no key handling of its own.
    SendTabsOnEnter(txtCode);
    SendTabsOnEnter(flxGrdInstrument);

    OnRowSelection(flxGrdInstrument, [this] { flxGrdInstrument_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmBuildInstrumentCode::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildInstrumentCode::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildInstrumentCode::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildInstrumentCode::cmdDelete_Click);

    // The headers and the blank row stand even when the list cannot be read.
    flxGrdInstrument->setRowCount(1);
    FormatGrid();
    SetButtons(true, false, false, false);
    SetInputs(false);
}

void frmBuildInstrumentCode::FormatGrid()
{
    // Column 0 is a narrow strip without a heading; the data begins at colCode, which is 1. Three
    // widths go with three headings, so a new column needs an entry in both lists.
    FormatGridColumns(flxGrdInstrument, {90, 800, 3450},
                      {QString(), QStringLiteral("Code"), QStringLiteral("Instrument")});
}

void frmBuildInstrumentCode::LoadGrid()
{
    // The list is sized to n + 1 before rows are written, because operator[] on a QList does not
    // grow it. The spare last element stays 0.
    FillGrid(
        flxGrdInstrument, kGetLabInstrumentCodes, [this] { FormatGrid(); },
        [this](int n) { arrRowId = QList<int>(n + 1, 0); },
        [this](int row, const platform::Recordset &rs) {
            arrRowId[row] = rs.Value(QStringLiteral("InstrumentId")).toInt();
            flxGrdInstrument->setItem(row, colCode, new QTableWidgetItem(rs.Text(QStringLiteral("Code"))));
            flxGrdInstrument->setItem(row, colInstrument, new QTableWidgetItem(rs.Text(QStringLiteral("InstrumentName"))));
        });
}

void frmBuildInstrumentCode::LoadInstruments()
{
    FillList(
        cboInstrument, kGetInstruments, QStringLiteral("InstrumentName"),
        [this](int n) { arrInstrumentId = QList<int>(n + 1, 0); },
        [this](int k, const platform::Recordset &rs) {
            // Item 0 of the list is blank, so ids sit one place before their items: the instrument
            // shown as item 3 has its id in element 2. SelectInstrument and cmdSave_Click rely on
            // the same shift.
            arrInstrumentId[k - 1] = rs.Value(QStringLiteral("InstrumentId")).toInt();
        });
}

void frmBuildInstrumentCode::SelectInstrument() { SelectItemOf(cboInstrument, arrInstrumentId, intInstrumentId); }

void frmBuildInstrumentCode::ClearFields()
{
    txtCode->clear();
    SelectFirstItem(cboInstrument);
}

void frmBuildInstrumentCode::SetButtons(bool bolNew, bool bolEdit, bool bolDelete, bool bolSave)
{
    // New is passed as true by every caller in this class, so it can be pressed during an edit;
    // cmdNew_Click then blanks the entries and turns the work into an insert.
    cmdNew->setEnabled(bolNew);
    cmdEdit->setEnabled(bolEdit);
    cmdDelete->setEnabled(bolDelete);
    cmdSave->setEnabled(bolSave);
}

void frmBuildInstrumentCode::SetInputs(bool bolEnabled)
{
    txtCode->setEnabled(bolEnabled);
    cboInstrument->setEnabled(bolEnabled);
}

void frmBuildInstrumentCode::Form_Load()
{
    // Each load is trapped separately, so a failure to read the instruments does not keep the
    // codes from being listed. The instruments come first because showing a grid row looks up its
    // instrument in that list.
    Trapped(kHeader, [this] { LoadInstruments(); });
    Trapped(kHeader, [this] { LoadGrid(); });
}

void frmBuildInstrumentCode::Form_Activate()
{
    intCloseState = 0;
    // Shows the current row again, which also overwrites entries not yet saved and, on a data row,
    // locks the inputs.
    flxGrdInstrument_Click();
    cmdNew->setFocus();
}

void frmBuildInstrumentCode::flxGrdInstrument_Click()
{
    const int row = flxGrdInstrument->currentRow();
    // currentRow is -1 when nothing is selected, and the blank row has an empty code; neither
    // offers anything to edit or delete, so only New is left enabled.
    if (row < 0 || Cell(flxGrdInstrument, colCode).isEmpty()) {
        ClearFields();
        SetButtons(true, false, false, false);
        return;
    }
    // These copies must outlive changes to the inputs: once the operator types over txtCode,
    // strCode is the only record here of which code is being changed.
    strCode = Cell(flxGrdInstrument, colCode);
    strInstrument = Cell(flxGrdInstrument, colInstrument);
    intInstrumentId = arrRowId.value(row);
    txtCode->setText(strCode);
    SelectInstrument();
    SetButtons(true, true, true, false);
    SetInputs(false);
}

void frmBuildInstrumentCode::cmdNew_Click()
{
    // cmdSave_Click reads this flag to tell an insert from an update, so it must be set before
    // Save is enabled.
    bolNewRecord = true;
    ClearFields();
    SetButtons(true, false, false, true);
    SetInputs(true);
    txtCode->setFocus();
}

void frmBuildInstrumentCode::cmdEdit_Click()
{
    bolNewRecord = false;
    // Delete is switched off during an edit, so it can be pressed only while the inputs still show
    // the selected row.
    SetButtons(true, false, false, true);
    SetInputs(true);
    txtCode->setFocus();
}

void frmBuildInstrumentCode::cmdSave_Click()
{
    const QString code = txtCode->text().trimmed();
    const int index = cboInstrument->currentIndex();
    // Index 0 is the blank item and -1 means no item at all, so both count as no instrument
    // chosen. A code of spaces only is refused too, since it was trimmed above.
    if (code.isEmpty() || index <= 0) {
        FailedCheck(QStringLiteral("Fill-up entries before saving!"),
                    bolNewRecord ? QStringLiteral("Save Instrument") : QStringLiteral("Edit Instrument"));
        txtCode->setFocus();
        return;
    }
    const QString instrument = cboInstrument->currentText();
    const int instrumentId = arrInstrumentId.value(index - 1);
    const QString caption = bolNewRecord ? QStringLiteral("Save Instrument Code") : QStringLiteral("Edit Instrument Code");
    // The values go into one arg call, which replaces all places in a single pass; with chained
    // calls, a code that contained "%2" would itself be filled in.
    const QString question =
        bolNewRecord ? QStringLiteral("Save new instrument code [%1-%2]?").arg(code, instrument)
                     : QStringLiteral("Edit instrument code [%1-%2] to [%3-%4]?").arg(strCode, strInstrument, code, instrument);
    if (!Confirm(question, caption))
        return;

    // An insert carries the code kept from the last selected row too (the procedure does not use it).
    const bool saved = Trapped(caption, [&] {
        SQLConnection().Execute(kBuildLabInstrumentCode, {bolNewRecord ? ModeNew : ModeUpdate, code, instrumentId, strCode});
    });
    if (!saved) {
        // The operator's entries stay, to be corrected and saved again.
        txtCode->setFocus();
        return;
    }

    // The write has already succeeded here, so the reload is trapped by itself and the success
    // message is shown even if the list cannot be read again.
    Trapped(caption, [this] { LoadGrid(); });
    ClearFields();
    SetButtons(true, false, false, false);
    SetInputs(false);
    if (bolNewRecord)
        Done(QStringLiteral("New instrument [%1] has been saved!").arg(code), QStringLiteral("Save Instrument"));
    else
        Done(QStringLiteral("Instrument has been renamed!"), QStringLiteral("Rename Instrument"));
}

void frmBuildInstrumentCode::cmdDelete_Click()
{
    if (!Confirm(QStringLiteral("Are you sure you want to delete instrument code [%1-%2]?").arg(strCode, strInstrument),
                 kDeleteCaption))
        return;
    // The delete names the record by the code kept from the selected row and sends only two
    // values. The inputs need no locking afterwards, since Delete is enabled only by a row
    // selection, which locks them.
    const bool deleted =
        Trapped(kDeleteCaption, [this] { SQLConnection().Execute(kBuildLabInstrumentCode, {ModeDelete, strCode}); });
    if (!deleted)
        return;

    Trapped(kDeleteCaption, [this] { LoadGrid(); });
    ClearFields();
    SetButtons(true, false, false, false);
    Done(QStringLiteral("Instrument [%1] has been deleted!").arg(strCode), kDeleteCaption);
}

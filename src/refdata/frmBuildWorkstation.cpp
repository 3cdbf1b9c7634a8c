/*
 * Lists workstations in a grid and adds, changes or deletes them through one stored procedure,
 * whose first argument is the mode. Selecting a row copies it into the disabled input fields and
 * into strWorkstation, strSocket and strPreviousName. New or Edit then opens the fields and sets
 * bolNewRecord, which Save uses to choose between insert and update. After a successful save or
 * delete the grid is read again and the screen returns to having only Add New enabled. The
 * sections must be loaded before a row is shown, because the row's section is found through
 * arrSectionID.
 */
#include "frmBuildWorkstation.h"

#include "ScreenParts.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kGetAllWorkstations = QStringLiteral("Laboratory..Lab_Barcode_GetAllWorkstations");
const QString kGetBarcodedSections = QStringLiteral("Laboratory..Lab_Barcode_GetBarcodedSections");
const QString kBuildWorkstation = QStringLiteral("Laboratory..Lab_Barcode_BuildWorkstation");
// These numbers are sent as the stored procedure's first argument, so they must stay in step with
// what it expects.
enum BuildMode { ModeInsert = 0, ModeUpdate = 1, ModeDelete = 2 };

const QString kHeader = QStringLiteral("Build Workstation");
const QString kSaveCaption = QStringLiteral("Save Workstation");
const QString kUpdateCaption = QStringLiteral("Update Workstation");
const QString kDeleteCaption = QStringLiteral("Delete Workstation");
} // namespace

void frmBuildWorkstation::Install() { ScreenInstance<frmBuildWorkstation>::Install(BuildScreenId::WorkStation); }

frmBuildWorkstation *frmBuildWorkstation::Loaded() { return ScreenInstance<frmBuildWorkstation>::Loaded(); }

frmBuildWorkstation::frmBuildWorkstation()
    : MaintenanceScreen(QStringLiteral("frmBuildWorkstation"), kHeader, 4755, 5340)
{
    // Places are in twips inside the body frame, which starts under the 585-twip band.
    fgdWorkstation = NewGrid(QStringLiteral("fgdWorkstation"));
    fgdWorkstation->setGeometry(px(60), px(60), px(4635), px(2295));

    lblHint = NewHint(fraBody, QStringLiteral("Click on the list above to select a workstation for EDIT or DELETE."),
                      2415);

    // The three input rows lie 390 twips apart, at 3000, 3390 and 3780, and each caption shares
    // its top with its field. At a height of 315 a field leaves 75 twips before the next row.
    NewCaption(fraBody, QStringLiteral("Workstation"), 120, 3000, 1140);
    NewCaption(fraBody, QStringLiteral("Socket"), 120, 3390, 1140);
    NewCaption(fraBody, QStringLiteral("Section"), 120, 3780, 1140);

    txtWorkstation = new QLineEdit(fraBody);
    txtWorkstation->setObjectName(QStringLiteral("txtWorkstation"));
    txtWorkstation->setMaxLength(30);
    txtWorkstation->setGeometry(px(1320), px(3000), px(3315), px(315));

    txtSocket = new QLineEdit(fraBody);
    txtSocket->setObjectName(QStringLiteral("txtSocket"));
    txtSocket->setMaxLength(10);
    txtSocket->setGeometry(px(1320), px(3390), px(1455), px(315));

    chkActive = new QCheckBox(QStringLiteral("Active"), fraBody);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkActive->setGeometry(px(3000), px(3390), px(1635), px(315));

    cboSection = new QComboBox(fraBody);
    cboSection->setObjectName(QStringLiteral("cboSection"));
    // The list must stay pick-only: a save takes the section from the item's index, and typed text
    // would have none.
    cboSection->setEditable(false);
    cboSection->setGeometry(px(1320), px(3780), px(3315), px(315));

    NewCommandButtons(fraBody,
                      {{&cmdNew, "Add &New", "cmdNew"},
                       {&cmdEdit, "&Edit", "cmdEdit"},
                       {&cmdDelete, "&Delete", "cmdDelete"},
                       {&cmdSave, "&Save", "cmdSave"}},
                      4260);

    // The order Enter's Tab follows.
    setTabOrder(fgdWorkstation, txtWorkstation);
    // Each call places its second widget right after its first, so the pairs must run from front
    // to back. A control added in between has to be linked to both neighbours.
    setTabOrder(txtWorkstation, txtSocket);
    setTabOrder(txtSocket, chkActive);
    setTabOrder(chkActive, cboSection);
    setTabOrder(cboSection, cmdNew);
    setTabOrder(cmdNew, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, cmdSave);

    SendTabsOnEnter(txtWorkstation);
    UpperCaseTyping(txtWorkstation);
    SendTabsOnEnter(txtSocket);
    DigitsOnly(txtSocket);
    ToggleOnEnter(chkActive);
    SendTabsOnEnter(cboSection, 2);
    SendTabsOnEnter(fgdWorkstation, 2);

    // Bound to the row selection, so the handler must also cope with there being no current row.
    OnRowSelection(fgdWorkstation, [this] { fgdWorkstation_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmBuildWorkstation::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildWorkstation::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildWorkstation::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildWorkstation::cmdDelete_Click);

    // The headers and the blank row stand even when the list cannot be read.
    fgdWorkstation->setRowCount(1);
    FormatGrid();
    SetButtons(true, false, false, false);
    SetInputs(false);
}

void frmBuildWorkstation::FormatGrid()
{
    // Column 0 is a narrow one without a title, which is why the column enum starts at 1.
    FormatGridColumns(fgdWorkstation, {90, 750, 1750, 1100, 650},
                      {QString(), QStringLiteral("Section"), QStringLiteral("Workstation"), QStringLiteral("Socket Port"),
                       QStringLiteral("Active")});
}

void frmBuildWorkstation::LoadGrid()
{
    FillGrid(fgdWorkstation, kGetAllWorkstations, [this] { FormatGrid(); }, {},
             [this](int row, const platform::Recordset &rs) {
                 // The order must follow the columns from colSection to colActive, since the loop
                 // below pairs them by position: colSocket (3) takes cells[3 - 1], the socket
                 // number.
                 const QString cells[] = {rs.Text(QStringLiteral("SectionID")), rs.Text(QStringLiteral("ComputerName")),
                                          rs.Text(QStringLiteral("SocketNum")),
                                          FlagText(rs.Value(QStringLiteral("Active")))};
                 for (int c = colSection; c <= colActive; ++c)
                     fgdWorkstation->setItem(row, c, new QTableWidgetItem(cells[c - colSection]));
             });
}

void frmBuildWorkstation::LoadSections()
{
    // Item 0 is the blank one, so the ids sit one place lower than their items. With three
    // sections the list gets four elements: items 1 to 3 fill elements 0 to 2, and element 3 stays
    // empty.
    FillList(
        cboSection, kGetBarcodedSections, QStringLiteral("LabSection"),
        [this](int n) { arrSectionID = QStringList(n + 1); },
        [this](int k, const platform::Recordset &rs) { arrSectionID[k - 1] = rs.Text(QStringLiteral("LabSectionID")); });
}

void frmBuildWorkstation::ClearFields()
{
    txtWorkstation->clear();
    txtSocket->clear();
    chkActive->setChecked(false);
    // Back to the blank item, which a save refuses, so a new record can't take over the last row's
    // section unnoticed.
    SelectFirstItem(cboSection);
}

void frmBuildWorkstation::SetButtons(bool bolNew, bool bolEdit, bool bolDelete, bool bolSave)
{
    cmdNew->setEnabled(bolNew);
    cmdEdit->setEnabled(bolEdit);
    cmdDelete->setEnabled(bolDelete);
    cmdSave->setEnabled(bolSave);
}

void frmBuildWorkstation::SetInputs(bool bolEnabled)
{
    // The casts give the braced list a single element type; without them the differing pointer
    // types would not compile.
    for (QWidget *input : {static_cast<QWidget *>(txtWorkstation), static_cast<QWidget *>(txtSocket),
                           static_cast<QWidget *>(chkActive), static_cast<QWidget *>(cboSection)})
        input->setEnabled(bolEnabled);
}

void frmBuildWorkstation::Form_Load()
{
    Trapped(kHeader, [this] { LoadGrid(); });
}

void frmBuildWorkstation::Form_Activate()
{
    intCloseState = 0;
    Trapped(kHeader, [this] { LoadSections(); });
    // Must follow LoadSections: showing the selected row looks its section up in arrSectionID.
    fgdWorkstation_Click();
    cmdNew->setFocus();
}

void frmBuildWorkstation::fgdWorkstation_Click()
{
    // Covers both no selection and the blank row that stands in an empty grid. Edit and Delete
    // stay off, so neither can run without a workstation.
    if (fgdWorkstation->currentRow() < 0 || Cell(fgdWorkstation, colWorkstation).isEmpty()) {
        ClearFields();
        SetButtons(true, false, false, false);
        return;
    }
    strWorkstation = Cell(fgdWorkstation, colWorkstation).trimmed();
    strSocket = Cell(fgdWorkstation, colSocket).trimmed();
    // Kept apart from the text box, because an edit may change the name. If LAB1 is selected and
    // LAB2 typed, the update sends LAB2 as the new name and LAB1 as the one to change.
    strPreviousName = strWorkstation;
    txtWorkstation->setText(strWorkstation);
    txtSocket->setText(strSocket);
    SetButtons(true, true, true, false);
    // Picking another row during an edit ends that edit: the fields close again and now show the
    // picked row.
    SetInputs(false);
    chkActive->setChecked(FlagValue(Cell(fgdWorkstation, colActive)) == 1);

    // The grid's Section column holds the section's id, not its name, so the item is found through
    // arrSectionID.
    SelectItemOf(cboSection, arrSectionID, Cell(fgdWorkstation, colSection));
}

void frmBuildWorkstation::cmdNew_Click()
{
    bolNewRecord = true;
    ClearFields();
    // Edit and Delete go off while a record is being entered; they come back with the next row
    // selection.
    SetButtons(true, false, false, true);
    SetInputs(true);
    txtWorkstation->setFocus();
}

void frmBuildWorkstation::cmdEdit_Click()
{
    // The fields keep the selected row's values, and strPreviousName still names the row that the
    // update will change.
    bolNewRecord = false;
    SetButtons(true, false, false, true);
    SetInputs(true);
    txtWorkstation->setFocus();
}

void frmBuildWorkstation::cmdSave_Click()
{
    const QString caption = bolNewRecord ? kSaveCaption : kUpdateCaption;
    const QString name = txtWorkstation->text().trimmed();
    const QString socket = txtSocket->text().trimmed();
    const int index = cboSection->currentIndex();
    // Index 0 is the blank item and -1 means no item at all, so both count as no section. The
    // texts are trimmed beforehand, so spaces alone count as empty.
    if (socket.isEmpty() || name.isEmpty() || index <= 0) {
        FailedCheck(QStringLiteral("Fill-up all textboxes before saving!"), caption);
        txtWorkstation->setFocus();
        return;
    }
    // The update question shows the stored name but the newly typed socket.
    const QString question = bolNewRecord
                                 ? QStringLiteral("Save new Workstation [%1 - %2]?").arg(name, socket)
                                 : QStringLiteral("Save changes to Workstation [%1 - %2]?").arg(strPreviousName, socket);
    if (!Confirm(question, caption))
        return;

    const QString active = QString::number(chkActive->isChecked() ? 1 : 0);
    // Item 1 has its id in element 0, hence the minus one.
    const QString section = arrSectionID.value(index - 1);
    // Only the write decides whether the save succeeded; the reload has its own trap further down.
    const bool saved = Trapped(caption, [&] {
        if (bolNewRecord)
            SQLConnection().Execute(kBuildWorkstation, {ModeInsert, name, socket, active, section});
        else
            SQLConnection().Execute(kBuildWorkstation, {ModeUpdate, name, socket, active, section, strPreviousName});
    });
    if (!saved) {
        // The operator's entries stay, to be corrected and saved again.
        txtWorkstation->setFocus();
        return;
    }

    // The record is already stored here, so a failing reload doesn't stop the fields from being
    // reset or the success message from being shown.
    Trapped(caption, [this] { LoadGrid(); });
    ClearFields();
    SetButtons(true, false, false, false);
    SetInputs(false);
    // The message uses the local copies of name and socket, because ClearFields has emptied the
    // boxes by now.
    if (bolNewRecord)
        Done(QStringLiteral("Workstation [%1 - %2] has been saved and added to list successfully!").arg(name, socket),
             kSaveCaption);
    else
        Done(QStringLiteral("Workstation has been updated successfully!"), kUpdateCaption);
}

void frmBuildWorkstation::cmdDelete_Click()
{
    if (!Confirm(QStringLiteral("Delete Workstation [%1 - %2]?").arg(strWorkstation, strSocket), kDeleteCaption))
        return;
    const bool deleted = Trapped(kDeleteCaption, [this] {
        // Deletes by the values kept from the selected row, not by the text boxes. The active flag
        // and the section are only filled in as 0 and empty.
        SQLConnection().Execute(kBuildWorkstation, {ModeDelete, strWorkstation, strSocket, 0, QString()});
    });
    if (!deleted)
        return;

    Trapped(kDeleteCaption, [this] { LoadGrid(); });
    ClearFields();
    // The inputs need no closing here: Delete is enabled only by a row selection, which has
    // already disabled them.
    SetButtons(true, false, false, false);
    Done(QStringLiteral("LIS Workstation [%1 - %2] has been deleted successfully!").arg(strWorkstation, strSocket),
         kDeleteCaption);
}

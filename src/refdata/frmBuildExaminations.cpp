/*
 * Maintains examination mappings on one screen, around a grid filled by a stored procedure for the
 * identifier in cmbLIS. A selected grid row, or a pick handed back by the examination search,
 * fills the fields; Edit or a complete pick opens them for input, and Save writes them through a
 * second procedure and reloads the grid. Loading handles pending events between rows, so
 * m_filling, m_refill and m_fillFor turn overlapping requests into a further pass, and the event
 * filter holds back the window's deletion during a fill. m_passingFocus keeps programmed focus
 * moves from overwriting the identifier box.
 */
#include "frmBuildExaminations.h"

#include "ScreenParts.h"
#include "SearchHandOver.h"
#include "frmSearchExam.h"

#include "core/CurrentUser.h"
#include "core/FormUnits.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>

namespace {
const QString kGetExaminations = QStringLiteral("Laboratory..Lab_Barcode_GetExaminations");
const QString kSaveExam = QStringLiteral("Laboratory..Lab_Barcode_SaveExam");
// COALESCE folds NULL and empty identifiers into one empty entry. The alias InstrumentId is the
// field name LoadLISList reads, so the two must change together.
const QString kLISList =
    QStringLiteral("SELECT DISTINCT COALESCE(InstrumentID, '') AS InstrumentId FROM Laboratory..tbLabInstrumentExams "
                   "ORDER BY 1");

const QString kHeader = QStringLiteral("Build Examination");
const QString kSaveCaption = QStringLiteral("Examination Saving");
const QString kSearchCaption = QStringLiteral("Search Examination");

// The value in the remark holds blue in its high byte and red in its low one: FF, C0, C0 there
// becomes red C0, green C0, blue FF here.
const QColor kFocusBack(0xC0, 0xC0, 0xFF);  // &H00FFC0C0&
const QColor kDarkBlue(0x00, 0x00, 0x80);

// An editable list that tells before it drops down, so that it can be filled afresh each time.
class DropDownList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs at each opening of the list; it may be left unset.
    std::function<void()> DropDown;
    void showPopup() override
    {
        // The fill has to come first: QComboBox opens no popup for a list without items, so an
        // empty list would never get the chance to fill.
        if (DropDown)
            DropDown();
        QComboBox::showPopup();
    }
};

// Accepts both the main Enter key and the one on the number pad. Only the press counts, so the
// release of the same key does not trigger a second load.
bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setBack(QLineEdit *box, const QColor &colour)
{
    // Starts from the box's own palette and replaces one colour, so the dark blue text of txtLISID
    // survives each focus change.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}
} // namespace

void frmBuildExaminations::Install() { ScreenInstance<frmBuildExaminations>::Install(BuildScreenId::Examinations); }

frmBuildExaminations *frmBuildExaminations::Loaded() { return ScreenInstance<frmBuildExaminations>::Loaded(); }

frmBuildExaminations::frmBuildExaminations()
    : MaintenanceScreen(QStringLiteral("frmBuildExaminations"), kHeader, 10365, 5820)
{
    auto *list = new DropDownList(fraHeader);
    list->DropDown = [this] { LoadLISList(); };
    cmbLIS = list;
    cmbLIS->setObjectName(QStringLiteral("cmbLIS"));
    cmbLIS->setEditable(true);
    cmbLIS->setInsertPolicy(QComboBox::NoInsert);  // a typed identifier is used, not added
    cmbLIS->setFont(FormUnits::fontOf(QStringLiteral("Arial"), 9.75));
    // The left edge works out at 7710 twips and the right edge at 9765, which leaves 600 of the
    // screen's 10365 twips free beside the list.
    cmbLIS->setGeometry(px(10365 - 480 - 120 - 2055), px(135), px(2055), px(330));

    // Places are in twips inside the body frame, which starts under the 585-twip band.
    fgdExamination = NewGrid(QStringLiteral("fgdExamination"));
    fgdExamination->setGeometry(px(60), px(60), px(10245), px(2415));

    lblHint = NewHint(fraBody, QStringLiteral("Click on the list above to select EXAMINATION for EDITING."), 2535, 10245,
                      360);
    lblHint->setWordWrap(false);  // one line across the screen

    const auto label = [this](const char *text, int x, int y, int w) {
        NewCaption(fraBody, QString::fromLatin1(text), x, y, w);
    };
    const auto box = [this](const char *name, int x, int y, int w) {
        auto *b = new QLineEdit(fraBody);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(px(x), px(y), px(w), px(315));
        return b;
    };

    label("Search (Code/Exam Name)", 120, 2985, 2100);
    txtSearch = NewSearchBox(fraBody, QStringLiteral("txtSearch"));
    txtSearch->setGeometry(px(2280), px(2955), px(3600), px(315));
    const QFont bold = txtSearch->font();
    cmdSearch = NewButton(fraBody, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    cmdSearch->setGeometry(px(5940), px(2955), px(435), px(315));

    label("Section", 120, 3435, 1080);
    txtSection = box("txtSection", 1260, 3405, 900);
    label("Code", 2340, 3435, 600);
    txtCode = box("txtCode", 3000, 3405, 1500);
    txtCode->setAlignment(Qt::AlignRight);
    label("LIS ID", 4680, 3435, 720);
    txtLISID = box("txtLISID", 5460, 3405, 2400);
    txtLISID->setMaxLength(50);
    txtLISID->setFont(bold);
    QPalette lis = txtLISID->palette();
    lis.setColor(QPalette::Text, kDarkBlue);
    lis.setColor(QPalette::Base, Qt::white);
    txtLISID->setPalette(lis);

    label("Exam Name", 120, 3840, 1080);
    txtExamName = box("txtExamName", 1260, 3810, 6600);

    label("LIS", 120, 4245, 1080);
    txtInstrumentId = box("txtInstrumentId", 1260, 4215, 2055);
    chkProfile = new QCheckBox(QStringLiteral("Profile"), fraBody);
    chkProfile->setObjectName(QStringLiteral("chkProfile"));
    chkProfile->setGeometry(px(3540), px(4215), px(1200), px(315));
    chkActive = new QCheckBox(QStringLiteral("Active"), fraBody);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkActive->setGeometry(px(4860), px(4215), px(1200), px(315));

    // The buttons come back through the addresses of the members, which are null until this call;
    // the tab order and the connections below depend on it having run.
    NewCommandButtons(fraBody, {{&cmdEdit, "&Edit", "cmdEdit"}, {&cmdSave, "&Save", "cmdSave"}}, 4650, 8040);

    // The order Enter's Tab follows: LIS ID, the identifier, the two flags, then Save.
    setTabOrder(txtSearch, cmdSearch);
    // Each call places its second control directly after its first, so the calls must stay in
    // chain order: a control moved later in the sequence would take its place from the newer call.
    setTabOrder(cmdSearch, txtSection);
    setTabOrder(txtSection, txtCode);
    setTabOrder(txtCode, txtLISID);
    setTabOrder(txtLISID, txtExamName);
    // txtExamName is disabled below and stays so, which makes Tab skip it: from txtLISID the focus
    // lands on txtInstrumentId.
    setTabOrder(txtExamName, txtInstrumentId);
    setTabOrder(txtInstrumentId, chkProfile);
    setTabOrder(chkProfile, chkActive);
    setTabOrder(chkActive, cmdEdit);
    // While a mapping is being entered Edit is off and Save is on, so Tab from chkActive passes
    // over cmdEdit and reaches cmdSave.
    setTabOrder(cmdEdit, cmdSave);
    setTabOrder(cmdSave, fgdExamination);
    setTabOrder(fgdExamination, cmbLIS);

    UpperCaseTyping(txtSearch);
    SendTabsOnEnter(txtLISID);
    SendTabsOnEnter(txtInstrumentId);
    ToggleOnEnter(chkProfile);
    ToggleOnEnter(chkActive);
    SendTabsOnEnter(chkActive);
    SendTabsOnEnter(cmbLIS);     // the grid is filled first, below

    OnRowSelectionAfterPicks(fgdExamination, [this] { RowSelection(); });
    // The activated signal comes from the operator's choice only. Filling the list or setting its
    // text in code does not emit it, so neither starts a grid load.
    connect(cmbLIS, &QComboBox::activated, this, [this](int) { cmbLIS_Click(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmBuildExaminations::cmdSearch_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmBuildExaminations::cmdSearch_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildExaminations::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildExaminations::cmdSave_Click);

    // The headers and the blank row stand even when the list cannot be read.
    fgdExamination->setRowCount(1);
    FormatGrid();
    SetButtons(false, false);
    SetInputs(false);
    // SetInputs does not touch these three, so they remain display only whatever state the screen
    // is in.
    for (QLineEdit *shown : {txtSection, txtCode, txtExamName})
        shown->setEnabled(false);
}

void frmBuildExaminations::FormatGrid()
{
    // Widths and headers pair up by position: entry 0 is the blank first column and entries 1 to 7
    // match colSection to colLIS.
    FormatGridColumns(fgdExamination, {90, 500, 600, 800, 4400, 650, 650, 1000},
                      {QString(), QStringLiteral("Sec."), QStringLiteral("Code"), QStringLiteral("LIS ID"),
                       QStringLiteral("Exam Name"), QStringLiteral("Profile"), QStringLiteral("Active"),
                       QStringLiteral("LIS")});
}

// A call made while a load is running, which the event handling between rows allows, only records
// its identifier and returns; the grid is then not yet filled for it. The latest request wins: if
// B and then C are asked for while A loads, one more pass runs, for C.
void frmBuildExaminations::LoadGrid(const QString &lisId)
{
    m_fillFor = lisId;
    if (m_filling) {
        m_refill = true;
        return;
    }
    m_filling = true;
    // Ends the fill in a destructor so that the flag also falls when FillFor throws; otherwise
    // later loads would only be noted and not run. The flag must fall before the deletion is asked
    // for, because the event filter swallows that event while m_filling is set.
    struct FillEnd {
        frmBuildExaminations *screen;
        ~FillEnd()
        {
            screen->m_filling = false;
            if (screen->m_deleteWhenFilled)
                screen->subWindow()->deleteLater();
        }
    } end{this};
    // The mark is cleared before the pass, not after it, so a request that arrives during the pass
    // is still seen by the loop test.
    do {
        m_refill = false;
        FillFor(m_fillFor);
    } while (m_refill);
}

// The parameter refers to m_fillFor itself, which a request arriving during the load overwrites.
// The row callback must therefore not rely on it still naming the identifier being loaded. The
// empty argument is where frmBuildInstrument passes its array sizing; this screen keeps nothing
// beside the grid, so RowSelection reads everything back from the cells.
void frmBuildExaminations::FillFor(const QString &lisId)
{
    FillGrid(
        fgdExamination, kGetExaminations, [this] { FormatGrid(); }, {},
        [this](int row, const platform::Recordset &rs) {
            // A long list must not hold up the activity window's timers and sockets.
            QCoreApplication::processEvents();
            const QString cells[] = {rs.Text(QStringLiteral("LabSectionID")),
                                     rs.Text(QStringLiteral("ItemID")),
                                     rs.Text(QStringLiteral("InstrumentExamName")),
                                     rs.Text(QStringLiteral("LabExam")),
                                     FlagText(rs.Value(QStringLiteral("Profile"))),
                                     FlagText(rs.Value(QStringLiteral("Active"))),
                                     rs.Text(QStringLiteral("InstrumentId"))};
            // The texts above stand in column order, so the offset finds each one: colLISID is 3
            // and takes cells[2]. A new column needs its place in the enum, in this array and in
            // FormatGrid.
            for (int c = colSection; c <= colLIS; ++c)
                fgdExamination->setItem(row, c, new QTableWidgetItem(cells[c - colSection]));
        },
        {lisId});
}

// Rebuilds the identifiers and leaves the edit text empty, also when the query fails. The index is
// reset at the end because a QComboBox makes the first item added to an empty list current. Since
// this runs at each drop-down, a text typed earlier is lost when the list is opened.
void frmBuildExaminations::LoadLISList()
{
    cmbLIS->clear();
    cmbLIS->clearEditText();
    Trapped(kHeader, [this] {
        platform::Recordset rs = SQLConnection().OpenRecordset(kLISList);
        if (rs.RecordCount() > 0) {
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                cmbLIS->addItem(rs.Text(QStringLiteral("InstrumentId")));
        }
        rs.Close();
    });
    // Filling chooses no item: the text stays empty until one is chosen.
    cmbLIS->setCurrentIndex(-1);
    cmbLIS->clearEditText();
}

// Empties the contents only; which boxes and buttons are enabled is left to SetInputs and
// SetButtons.
void frmBuildExaminations::ClearFields()
{
    for (QLineEdit *box : {txtSection, txtCode, txtLISID, txtExamName, txtInstrumentId})
        box->clear();
    chkProfile->setChecked(false);
    chkActive->setChecked(false);
}

void frmBuildExaminations::SetButtons(bool bolEdit, bool bolSave)
{
    cmdEdit->setEnabled(bolEdit);
    cmdSave->setEnabled(bolSave);
}

void frmBuildExaminations::SetInputs(bool bolEnabled)
{
    // Disabling the focused box moves the focus on; passing through the identifier box that way
    // is not the operator entering it.
    const QScopedValueRollback quiet(m_passingFocus, true);
    // With the focus in txtLISID, disabling it sends the focus past txtExamName to
    // txtInstrumentId, which is last here and still enabled. Without the flag set above, the event
    // filter would then replace its text with that of cmbLIS.
    for (QWidget *input : {static_cast<QWidget *>(txtLISID), static_cast<QWidget *>(chkProfile),
                           static_cast<QWidget *>(chkActive), static_cast<QWidget *>(txtInstrumentId)})
        input->setEnabled(bolEnabled);
}

void frmBuildExaminations::Form_Load()
{
    // An unload asked for while the list loads waits until the load is done.
    subWindow()->installEventFilter(this);
    // The first load asks for the empty identifier, which agrees with the empty text LoadLISList
    // leaves in cmbLIS. The two are trapped separately, so a failed grid load does not keep the
    // identifiers from being read.
    Trapped(kHeader, [this] { LoadGrid(QString()); });
    LoadLISList();
    bolPicked = false;
}

void frmBuildExaminations::Form_Activate() { txtSearch->setFocus(); }

// Shows the current row and drops any entry in progress, as the inputs and Save go off. On the
// blank row the section is empty, so Edit is off as well and the fields are emptied.
void frmBuildExaminations::RowSelection()
{
    SetButtons(!Cell(fgdExamination, colSection).isEmpty(), false);
    SetInputs(false);
    txtSection->setText(Cell(fgdExamination, colSection));
    txtCode->setText(Cell(fgdExamination, colCode));
    txtLISID->setText(Cell(fgdExamination, colLISID));
    txtExamName->setText(Cell(fgdExamination, colExamName));
    // The cell holds what FlagText wrote, so it is turned back with FlagValue before the
    // comparison; the same pair has to serve both directions.
    chkProfile->setChecked(FlagValue(Cell(fgdExamination, colProfile)) == 1);
    chkActive->setChecked(FlagValue(Cell(fgdExamination, colActive)) == 1);
    txtInstrumentId->setText(Cell(fgdExamination, colLIS));
}

void frmBuildExaminations::cmbLIS_Click()
{
    Trapped(kHeader, [this] { LoadGrid(cmbLIS->currentText()); });
}

// Takes an examination from the search dialog as the start of a mapping. Mode 0 searches every
// examination, profiles included. When the hand-over is refused or the dialog fails, the fields
// stay as they were.
void frmBuildExaminations::cmdSearch_Click()
{
    if (!frmSearchExam::HandOver(txtSearch->text(), 0))
        return;
    if (!Trapped(kSearchCaption, [this] { frmSearchExam::ShowModal(this); }))
        return;

    txtSection->setText(strPickedSection);
    txtCode->setText(strPickedExamCode);
    txtExamName->setText(strPickedExamName);
    // A pick carries section, code and name only, so the values left from an earlier mapping are
    // emptied. The identifier box is not, as entering it takes the text of cmbLIS anyway.
    txtLISID->clear();
    chkProfile->setChecked(false);
    chkActive->setChecked(false);
    // Input opens only when both code and name hold more than blanks; without them there is no
    // examination to attach a mapping to.
    if (!strPickedExamCode.trimmed().isEmpty() && !strPickedExamName.trimmed().isEmpty()) {
        SetInputs(true);
        SetButtons(false, true);
        txtLISID->setFocus();
    }
}

// Works on the fields as RowSelection left them. Edit goes off and Save on, so the two buttons are
// not available together.
void frmBuildExaminations::cmdEdit_Click()
{
    SetInputs(true);
    SetButtons(false, true);
    txtLISID->setFocus();
}

// Checks the LIS ID, saves, then reloads the list for the saved identifier and empties the fields
// for the next search. A new mapping and a changed one take the same call.
void frmBuildExaminations::cmdSave_Click()
{
    // Outer blanks are dropped before the check and the save: "  AB1 " is stored as "AB1", and a
    // box holding only blanks counts as empty.
    const QString lisId = txtLISID->text().trimmed();
    if (lisId.isEmpty()) {
        FailedCheck(QStringLiteral("Blank value is invalid! Provide LIS ID before saving!"), kSaveCaption);
        txtLISID->setFocus();
        return;
    }
    // The values are taken before the inputs are locked and the grid reloads. The reload handles
    // events, and a row selected meanwhile changes the boxes but not these copies.
    const QString code = txtCode->text();
    const QString profile = chkProfile->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString active = chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString instrumentId = txtInstrumentId->text();
    SetInputs(false);
    SetButtons(false, false);
    const bool saved = Trapped(kSaveCaption, [&] {
        SQLConnection().Execute(kSaveExam, {code, lisId, profile, active, instrumentId});
    });
    if (!saved) {
        // The mapping stays on the screen, to be corrected and saved again.
        SetInputs(true);
        SetButtons(false, true);
        txtLISID->setFocus();
        return;
    }

    // Moves the list to the identifier just saved, so the reload shows the new mapping: with A
    // listed and B saved, the grid changes to B.
    if (instrumentId != cmbLIS->currentText())
        cmbLIS->setEditText(instrumentId);
    // Trapped on its own: if the reload fails, the mapping is already stored and the success
    // message still follows.
    Trapped(kHeader, [this] { LoadGrid(cmbLIS->currentText()); });
    Done(QStringLiteral("Data saved successfully!"), kSaveCaption);
    ClearFields();
    txtSearch->clear();
    txtSearch->setFocus();
}

// Adds three behaviours to those of MaintenanceScreen: delaying the window's deletion, colouring
// the focused box and loading the grid on Enter. Apart from the held-back deletion, events are
// still passed to the base, which the Enter and typing helpers set up in the constructor may
// depend on.
bool frmBuildExaminations::eventFilter(QObject *watched, QEvent *event)
{
    // Deleting the window in the middle of a fill would destroy the grid and this object while
    // FillFor is still using them. The request is noted here and taken up by FillEnd.
    if (watched == subWindow() && event->type() == QEvent::DeferredDelete && m_filling) {
        m_deleteWhenFilled = true;
        return true;
    }
    if (watched == txtLISID || watched == txtInstrumentId) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            setBack(box, kFocusBack);
            // Only an entry by the operator takes the listed identifier. When SetInputs merely
            // pushes the focus through, the box keeps its text.
            if (box == txtInstrumentId && !m_passingFocus) {
                // Entering the box takes the listed identifier, whatever the box showed.
                box->setText(cmbLIS->currentText());
                box->selectAll();
            }
        } else if (event->type() == QEvent::FocusOut) {
            setBack(box, Qt::white);
        }
    }
    if (watched == cmbLIS && isEnter(event)) {
        // The load comes before the base filter, which moves the focus on, so the text is read
        // while the operator is still in the list.
        Trapped(kHeader, [this] { LoadGrid(cmbLIS->currentText()); });
        // The list itself takes no Enter: it would choose a matching item and fill the grid again.
        MaintenanceScreen::eventFilter(watched, event);
        return true;
    }
    return MaintenanceScreen::eventFilter(watched, event);
}

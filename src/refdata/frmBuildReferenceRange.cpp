/*
 * Lists the reference ranges of laboratory exams per instrument and lets the operator add, change
 * and delete them. A range is entered in one of two ways: an exam search opens the properties
 * frame for a new range, or a grid row followed by Edit opens it for a stored one, and intSaveMode
 * records which. The search windows hand their choices back through the strPicked members. The
 * grid shows the rows while arrRanges holds the stored values behind them, so the selected row's
 * index ties both together until the next reload. Save checks the fields, then the gender rules,
 * then asks and writes; past the field checks it always reloads the list and clears the form.
 */
#include "frmBuildReferenceRange.h"

#include "ScreenParts.h"
#include "SearchHandOver.h"
#include "frmSearchExam.h"
#include "frmSearchSpecimen.h"
#include "modGenderPreference.h"

#include "core/CurrentUser.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>

namespace {
const QString kGetAllReferenceRange = QStringLiteral("Laboratory..Lab_Barcode_GetAllReferenceRange");
const QString kGetInstruments = QStringLiteral("Laboratory..Lab_Barcode_GetInstruments");
const QString kSaveReferenceRange = QStringLiteral("Laboratory..Lab_Barcode_SaveInstrumentReferenceRange");
const QString kDeleteReferenceRange = QStringLiteral("Laboratory..Lab_Barcode_DeleteReferenceRange");
// Sent as the first parameter of the save procedure. intSaveMode itself holds only 0 or 1;
// cmdSave_Click splits an edit into numeric or text by the range type chosen at that moment.
enum SaveMode { ModeNew = 0, ModeNumericEdit = 1, ModeTextEdit = 2 };

const QString kHeader = QStringLiteral("Build Reference Range");
const QString kInsufficient = QStringLiteral("Insufficient Data");
const QString kSaveCaption = QStringLiteral("Save Data");
const QString kUpdateCaption = QStringLiteral("Update Data");
const QString kDeleteCaption = QStringLiteral("Delete Data");
// Stands in the grid in place of a text range. SelectRow compares the cell with this same constant
// to tell the two kinds apart, so it is a marker as well as a caption.
const QString kTextRange = QStringLiteral("<TEXT>");
const QString kFillUp = QStringLiteral("Fill-up the Reference Range before saving!");

const QColor kFieldOn(0xFF, 0xFF, 0xFF);   // &H00FFFFFF&
const QColor kFieldOff(0xC0, 0xC0, 0xC0);  // &H00C0C0C0&

QLabel *boxedLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text keeps an exam or specimen name that holds characters such as "<" from being read
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint its own background, and the Window colour set by
    // SetFieldColors would not show.
    label->setAutoFillBackground(true);
    return label;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = {})
{
    auto *item = new QTableWidgetItem(text);
    // Empty flags mean that the caller gave no alignment, and the item then keeps the view's
    // default.
    if (alignment)
        item->setTextAlignment(alignment);
    return item;
}

// The instrument ids of the screen, the database's integers (a 16-bit id would turn an instrument
// beyond 32767 into another); one that is no number (a null) is 0.
int instrumentIdOf(const QString &text)
{
    bool number = false;
    const int id = text.toInt(&number);
    return number ? id : 0;
}

// Converts under the operator's locale; an empty text is no number, and neither are the
// infinities and "not a number" that the conversion also reads ("INF", "NAN").
bool isNumeric(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok && qIsFinite(value);
}
} // namespace

void frmBuildReferenceRange::Install()
{
    ScreenInstance<frmBuildReferenceRange>::Install(BuildScreenId::ReferenceRange);
}

frmBuildReferenceRange *frmBuildReferenceRange::Loaded() { return ScreenInstance<frmBuildReferenceRange>::Loaded(); }

frmBuildReferenceRange::frmBuildReferenceRange()
    : MaintenanceScreen(QStringLiteral("frmBuildReferenceRange"), kHeader, 9555, 8700)
{
    // Places are in twips inside the body frame, which starts under the 585-twip band.
    fgdRefRange = NewGrid(QStringLiteral("fgdRefRange"));
    fgdRefRange->setGeometry(px(60), px(60), px(9435), px(3255));

    lblHint = NewHint(fraBody, QStringLiteral("Click on the list above to select EXAMINATION for EDITING."), 3375, 9435,
                      360);

    QLabel *searchCaption = NewCaption(fraBody, QStringLiteral("Search (Code/Exam Name)"), 120, 3840, 2700);
    QFont bold = searchCaption->font();
    bold.setBold(true);
    searchCaption->setFont(bold);
    txtSearch = NewSearchBox(fraBody, QStringLiteral("txtSearch"));
    txtSearch->setGeometry(px(2880), px(3810), px(3600), px(330));
    cmdSearch = NewButton(fraBody, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    cmdSearch->setGeometry(px(6540), px(3810), px(375), px(330));

    fraProperties = new QFrame(fraBody);
    fraProperties->setObjectName(QStringLiteral("fraProperties"));
    fraProperties->setFrameShape(QFrame::StyledPanel);
    fraProperties->setGeometry(px(60), px(4260), px(9435), px(3015));

    lblCode = boxedLabel(fraProperties, QStringLiteral("lblCode"));
    lblCode->setGeometry(px(120), px(180), px(1200), px(315));
    lblExam = boxedLabel(fraProperties, QStringLiteral("lblExam"));
    lblExam->setGeometry(px(1380), px(180), px(4200), px(315));

    NewCaption(fraProperties, QStringLiteral("Instrument"), 120, 660, 1080);
    cboInstrument = new QComboBox(fraProperties);
    cboInstrument->setObjectName(QStringLiteral("cboInstrument"));
    cboInstrument->setGeometry(px(1260), px(660), px(2400), px(315));
    NewCaption(fraProperties, QStringLiteral("Unit"), 3780, 660, 540);
    txtUnit = new QLineEdit(fraProperties);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    txtUnit->setGeometry(px(4380), px(660), px(1200), px(315));

    NewCaption(fraProperties, QStringLiteral("Sex"), 120, 1110, 1080);
    cboSex = new QComboBox(fraProperties);
    cboSex->setObjectName(QStringLiteral("cboSex"));
    cboSex->setGeometry(px(1260), px(1110), px(1500), px(315));
    // Starts disabled to match the unticked box beside it; from then on the toggled handler below
    // keeps the two in step.
    cboSex->setEnabled(false);
    chkSex = new QCheckBox(QStringLiteral("Enable Sex"), fraProperties);
    chkSex->setObjectName(QStringLiteral("chkSex"));
    chkSex->setGeometry(px(2880), px(1110), px(1500), px(315));

    NewCaption(fraProperties, QStringLiteral("Specimen "), 120, 1560, 1080);
    txtSpecCode = NewSearchBox(fraProperties, QStringLiteral("txtSpecCode"));
    txtSpecCode->setGeometry(px(1260), px(1560), px(1200), px(315));
    cmdSearchSpecimen = NewButton(fraProperties, QStringLiteral("cmdSearchSpecimen"), QStringLiteral("..."));
    cmdSearchSpecimen->setGeometry(px(2520), px(1560), px(375), px(315));
    lblSpecimen = boxedLabel(fraProperties, QStringLiteral("lblSpecimen"));
    lblSpecimen->setGeometry(px(2955), px(1560), px(2625), px(315));

    fraRange = new QGroupBox(QStringLiteral("REFERENCE RANGE"), fraProperties);
    fraRange->setObjectName(QStringLiteral("fraRange"));
    fraRange->setGeometry(px(5700), px(120), px(3615), px(2775));
    // The button ids are the array indexes, 0 for numeric and 1 for text. The idToggled handler
    // and ChooseRangeType depend on these numbers.
    m_rangeTypes = new QButtonGroup(this);
    const char *const types[] = {"Numeric", "Text"};
    for (int i = 0; i < 2; ++i) {
        optRangeType[i] = new QRadioButton(QString::fromLatin1(types[i]), fraRange);
        optRangeType[i]->setObjectName(QStringLiteral("optRangeType%1").arg(i));
        optRangeType[i]->setGeometry(px(120 + 1500 * i), px(300), px(1380), px(315));
        m_rangeTypes->addButton(optRangeType[i], i);
    }
    NewCaption(fraRange, QStringLiteral("Lower Limit"), 120, 720, 1260);
    txtLowerLimit = new QLineEdit(fraRange);
    txtLowerLimit->setObjectName(QStringLiteral("txtLowerLimit"));
    txtLowerLimit->setAlignment(Qt::AlignRight);
    txtLowerLimit->setGeometry(px(1440), px(720), px(2040), px(315));
    txtLowerLimit->setEnabled(false);
    NewCaption(fraRange, QStringLiteral("Upper Limit"), 120, 1110, 1260);
    txtUpperLimit = new QLineEdit(fraRange);
    txtUpperLimit->setObjectName(QStringLiteral("txtUpperLimit"));
    txtUpperLimit->setAlignment(Qt::AlignRight);
    txtUpperLimit->setGeometry(px(1440), px(1110), px(2040), px(315));
    txtUpperLimit->setEnabled(false);
    txtRefRange = new QPlainTextEdit(fraRange);
    txtRefRange->setObjectName(QStringLiteral("txtRefRange"));
    txtRefRange->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRefRange->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRefRange->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next field instead of typing a tab character into the range text, which
    // keeps the tab order below working.
    txtRefRange->setTabChangesFocus(true);
    txtRefRange->setGeometry(px(120), px(1530), px(3375), px(1125));
    txtRefRange->setEnabled(false);
    // Disabling the frame disables everything inside it, whatever the state of the single fields;
    // OpenProperties is what enables it.
    fraProperties->setEnabled(false);

    NewCommandButtons(fraBody,
                      {{&cmdEdit, "&Edit", "cmdEdit"},
                       {&cmdDelete, "&Delete", "cmdDelete"},
                       {&cmdCancel, "&Cancel", "cmdCancel"},
                       {&cmdSave, "&Save", "cmdSave"}},
                      7470, 4935);
    for (QPushButton *b : {cmdEdit, cmdDelete, cmdCancel, cmdSave})
        b->setEnabled(false);
    // Esc presses Cancel, as its Cancel property does: only while it is enabled.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut answers only while the focus is on this screen or one of its children, so Esc
    // pressed elsewhere does not cancel an entry here.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (cmdCancel->isEnabled())
            cmdCancel->click();
    });

    // The order Enter's Tab follows.
    const QList<QWidget *> order = {fgdRefRange, txtSearch,     cmdSearch,        cboInstrument,    txtUnit,
                                    cboSex,      chkSex,        txtSpecCode,      cmdSearchSpecimen, optRangeType[0],
                                    optRangeType[1], txtLowerLimit, txtUpperLimit, txtRefRange,      cmdEdit,
                                    cmdDelete,   cmdCancel,     cmdSave};
    // Links each neighbouring pair, so 18 widgets take 17 calls. A new control has to be put into
    // the list at its place.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    UpperCaseTyping(txtSearch);
    UpperCaseTyping(txtSpecCode);
    // txtSearch and txtSpecCode are left out because Enter starts their searches through
    // returnPressed. txtRefRange is left out too, so Enter makes a new line in the range text.
    for (QWidget *w : {static_cast<QWidget *>(cboInstrument), static_cast<QWidget *>(cboSex),
                       static_cast<QWidget *>(optRangeType[0]), static_cast<QWidget *>(optRangeType[1]),
                       static_cast<QWidget *>(txtUnit), static_cast<QWidget *>(txtLowerLimit),
                       static_cast<QWidget *>(txtUpperLimit), static_cast<QWidget *>(chkSex)})
        SendTabsOnEnter(w);
    ToggleOnEnter(chkSex);

    OnRowSelectionAfterPicks(fgdRefRange, [this] { SelectRow(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmBuildReferenceRange::cmdSearch_Click);
    connect(txtSpecCode, &QLineEdit::returnPressed, this, &frmBuildReferenceRange::cmdSearchSpecimen_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdSearch_Click);
    connect(cmdSearchSpecimen, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdSearchSpecimen_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdCancel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildReferenceRange::cmdSave_Click);

    // The state rules hold for every change, the operator's or the screen's own.
    connect(chkSex, &QCheckBox::toggled, this, [this](bool ticked) {
        cboSex->setEnabled(ticked);
        if (!ticked)
            SelectFirstItem(cboSex);
    });
    const auto blankSexUnticks = [this](int index) {
        if (index == 0)
            chkSex->setChecked(false);
    };
    connect(cboSex, &QComboBox::currentIndexChanged, this, blankSexUnticks);
    // Picking the blank item while it is already current changes no index, so currentIndexChanged
    // stays silent. activated still fires, and the tick is removed in that case as well.
    connect(cboSex, &QComboBox::activated, this, blankSexUnticks);
    connect(m_rangeTypes, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching from one type to the other reports two toggles, one off and one on; only the
        // button that went on decides which boxes are enabled.
        if (!checked)
            return;
        const bool numeric = id == 0;
        txtLowerLimit->setEnabled(numeric);
        txtUpperLimit->setEnabled(numeric);
        txtRefRange->setEnabled(!numeric);
    });
    // Keeps a specimen name from standing beside an empty code. Code that fills both must
    // therefore set txtSpecCode first and lblSpecimen after it.
    connect(txtSpecCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty())
            lblSpecimen->clear();
    });

    // The headers and the blank row stand even when the list cannot be read.
    fgdRefRange->setRowCount(1);
    FormatGrid();
}

void frmBuildReferenceRange::FormatGrid()
{
    FormatGridColumns(fgdRefRange, {90, 600, 600, 2000, 1300, 750, 750, 850, 1700, 450, 450},
                      {QString(), QStringLiteral("Instrument"), QStringLiteral("Code"), QStringLiteral("Exam Name"),
                       QStringLiteral("Ref. Range"), QStringLiteral("L. Limit"), QStringLiteral("U. Limit"),
                       QStringLiteral("Unit"), QStringLiteral("Specimen"), QStringLiteral("Sex"),
                       QStringLiteral("BarcodeID")});
}

void frmBuildReferenceRange::LoadGrid()
{
    // The list is made anew on each load, with one default element after the data rows, so an
    // index kept from before a reload may point to another range.
    const auto redimension = [this](int n) { arrRanges = QList<ReferenceRangeRow>(n + 1); };
    const auto writeRow = [this](int k, const platform::Recordset &rs) {
        const auto text = [&rs](const char *name) { return rs.Text(QString::fromLatin1(name)); };
        ReferenceRangeRow &row = arrRanges[k];
        row.InstrumentId = instrumentIdOf(text("InstrumentId"));
        row.RefRange = text("RefRange");
        row.MinVal = text("MinVal");
        row.MaxVal = text("MaxVal");
        row.Sex = text("Sex");
        row.ReferenceID = text("ReferenceID");
        row.EnableSex = text("EnableSex");
        row.SpecimenId = text("SpecimenId");
        row.BarcodeID = text("BarcodeID");

        // Both limits empty texts make a text range; a null limit is no empty text here.
        const bool textRange = !rs.IsNull(QStringLiteral("MinVal")) && row.MinVal.isEmpty() &&
                               !rs.IsNull(QStringLiteral("MaxVal")) && row.MaxVal.isEmpty();
        fgdRefRange->setItem(k, colInstrument, cell(text("InstrumentName")));
        fgdRefRange->setItem(k, colCode, cell(text("ItemID")));
        fgdRefRange->setItem(k, colExamName, cell(text("LabExam")));
        // The text of a text range is replaced by the marker only in the grid; row.RefRange keeps
        // it for SelectRow to show. Limits of "" and "" give <TEXT>, while a row with limits 3.5
        // and 5.1 shows its stored RefRange.
        fgdRefRange->setItem(k, colRefRange,
                             cell(textRange ? kTextRange : row.RefRange, Qt::AlignHCenter | Qt::AlignTop));
        fgdRefRange->setItem(k, colLowerLimit, cell(row.MinVal));
        fgdRefRange->setItem(k, colUpperLimit, cell(row.MaxVal));
        fgdRefRange->setItem(k, colUnit, cell(text("Unit")));
        fgdRefRange->setItem(k, colSpecimen, cell(text("Specimen"), Qt::AlignLeft | Qt::AlignBottom));
        fgdRefRange->setItem(k, colSex, cell(row.Sex));
        fgdRefRange->setItem(k, colBarcodeID, cell(row.BarcodeID, Qt::AlignHCenter | Qt::AlignTop));
    };
    const bool read = Trapped(kHeader, [&] {
        FillGrid(fgdRefRange, kGetAllReferenceRange, [this] { FormatGrid(); }, redimension, writeRow);
    });
    if (!read) {
        // The load goes on past a list that cannot be read: the headers and the blank row.
        const QSignalBlocker quiet(fgdRefRange);
        fgdRefRange->clear();
        fgdRefRange->setRowCount(1);
        FormatGrid();
        fgdRefRange->setCurrentCell(0, 1);
    }
}

void frmBuildReferenceRange::LoadInstruments()
{
    FillList(
        cboInstrument, kGetInstruments, QStringLiteral("InstrumentName"),
        [this](int n) { arrListInstrumentId = QList<int>(n + 1, 0); },
        [this](int k, const platform::Recordset &rs) {
            // Ids sit one element before their list items because item 0 is blank; readers
            // subtract 1 from the current index.
            arrListInstrumentId[k - 1] = instrumentIdOf(rs.Text(QStringLiteral("InstrumentId")));
        });
}

void frmBuildReferenceRange::LoadSexes()
{
    cboSex->clear();
    // The order matters: SexCode turns index 1 into M and 2 into F, and SelectRow does the
    // reverse. Another item put between these would change what is stored.
    cboSex->addItems({QString(), QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    cboSex->setCurrentIndex(0);
}

void frmBuildReferenceRange::SetFieldColors(bool bolOn)
{
    const QColor colour = bolOn ? kFieldOn : kFieldOff;
    for (QWidget *w : {static_cast<QWidget *>(lblCode), static_cast<QWidget *>(lblExam),
                       static_cast<QWidget *>(cboInstrument), static_cast<QWidget *>(txtUnit),
                       static_cast<QWidget *>(cboSex), static_cast<QWidget *>(txtLowerLimit),
                       static_cast<QWidget *>(txtUpperLimit), static_cast<QWidget *>(txtRefRange)}) {
        // Changes colours only. Whether the fields accept input depends on fraProperties, which
        // callers switch separately. All three roles are set because labels, edit boxes and
        // drop-down lists paint their backgrounds from different ones.
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);    // boxes and lists
        p.setColor(QPalette::Window, colour);  // the bordered labels
        p.setColor(QPalette::Button, colour);  // the drop-down lists
        w->setPalette(p);
    }
}

void frmBuildReferenceRange::SelectInstrument(int id) { SelectItemOf(cboInstrument, arrListInstrumentId, id); }

QString frmBuildReferenceRange::SexCode() const
{
    switch (cboSex->currentIndex()) {
    case 1:
        return QStringLiteral("M");
    case 2:
        return QStringLiteral("F");
    default:
        // The blank item, and a list without a current item, give an empty code, meaning that no
        // sex is set for the range.
        return QString();
    }
}

void frmBuildReferenceRange::ClearFields()
{
    for (QLabel *l : {lblCode, lblExam, lblSpecimen})
        l->clear();
    for (QLineEdit *e : {txtUnit, txtLowerLimit, txtUpperLimit, txtSpecCode})
        e->clear();
    txtRefRange->clear();
    SelectFirstItem(cboInstrument);
    // If a sex was chosen, this already unticks chkSex through the handlers. The explicit lines at
    // the end cover a box that was ticked with the sex still blank, where the index does not
    // change and no signal comes.
    SelectFirstItem(cboSex);
    ChooseRangeType(-1);
    chkSex->setChecked(false);
    cboSex->setEnabled(false);
}

void frmBuildReferenceRange::SetButtons(bool bolEdit, bool bolDelete, bool bolCancel, bool bolSave)
{
    cmdEdit->setEnabled(bolEdit);
    cmdDelete->setEnabled(bolDelete);
    cmdCancel->setEnabled(bolCancel);
    cmdSave->setEnabled(bolSave);
}

void frmBuildReferenceRange::ChooseRangeType(int index)
{
    if (index < 0) {
        // Both off; the limit and text boxes keep their state.
        m_rangeTypes->setExclusive(false);
        optRangeType[0]->setChecked(false);
        optRangeType[1]->setChecked(false);
        m_rangeTypes->setExclusive(true);
        return;
    }
    optRangeType[index]->setChecked(true);
}

bool frmBuildReferenceRange::NumericChosen() const { return optRangeType[0]->isChecked(); }
bool frmBuildReferenceRange::TextChosen() const { return optRangeType[1]->isChecked(); }

QString frmBuildReferenceRange::SavedSpecimenId() const
{
    // ClearFields empties the box but leaves the picked ids as they were, so an empty box has to
    // win here; otherwise a range without a specimen would be saved with an earlier one. What is
    // returned is the picked id, not the text in the box.
    return txtSpecCode->text().trimmed().isEmpty() ? QString() : strPickedSpecimenId;
}

QString frmBuildReferenceRange::SavedBarcodeId() const
{
    return txtSpecCode->text().trimmed().isEmpty() ? QString() : strPickedBarcodeId;
}

// Reads the stored values of the row last selected, not what the operator has typed since. value
// gives a default row when the index is out of range. It must be called before LoadGrid replaces
// the list.
ReferenceRangeRow frmBuildReferenceRange::SelectedRange() const { return arrRanges.value(intSelectedRow); }

GenderPreference frmBuildReferenceRange::RangeAboutToBeSaved() const
{
    // Gathers the screen's state into a plain value, so the check needs no access to the widgets.
    // The fields come from the inputs, except referenceId, which comes from the row last selected.
    GenderPreference g;
    g.intSaveMode = intSaveMode;
    g.instrumentId = QString::number(arrListInstrumentId.value(cboInstrument->currentIndex() - 1));
    g.instrumentName = cboInstrument->currentText();
    g.examCode = lblCode->text();
    g.examName = lblExam->text();
    g.sexCode = SexCode();
    g.sexName = cboSex->currentText();
    g.enableSex = chkSex->isChecked();
    g.specimenText = txtSpecCode->text().trimmed();
    g.pickedSpecimenId = SavedSpecimenId();
    g.pickedBarcodeId = SavedBarcodeId();
    g.referenceId = SelectedRange().ReferenceID;
    return g;
}

// The leading :: reaches the free function; without it the name would resolve to this member,
// which takes no argument.
bool frmBuildReferenceRange::ValidGenderPreference() { return ::ValidGenderPreference(RangeAboutToBeSaved()); }

void frmBuildReferenceRange::Form_Load()
{
    SetFieldColors(false);
    // Not wrapped in Trapped like the next load, because LoadGrid traps its own failure and falls
    // back to an empty list.
    LoadGrid();
    Trapped(kHeader, [this] { LoadInstruments(); });
    LoadSexes();
    bolPicked = false;
}

void frmBuildReferenceRange::Form_Activate() { txtSearch->setFocus(); }

void frmBuildReferenceRange::SelectRow()
{
    const int r = fgdRefRange->currentRow();
    if (r < 0)
        return;
    // The blank row reads the empty element after the data rows; a list that came back empty
    // leaves no element of its own, and then reads empty values too.
    const int dataRows = fgdRefRange->rowCount() - 1;
    const ReferenceRangeRow row = r < dataRows ? arrRanges.value(r) : ReferenceRangeRow();

    // Edit and Delete are offered only when the row names an instrument. Choosing a row also ends
    // an entry in progress, since Save and Cancel go off and the frame is disabled below.
    const bool dataRow = !Cell(fgdRefRange, colInstrument).isEmpty();
    SetButtons(dataRow, dataRow, false, false);
    SetFieldColors(false);
    fraProperties->setEnabled(false);
    // Save and Delete find the stored range again through this index, by way of SelectedRange.
    intSelectedRow = r;

    lblCode->setText(Cell(fgdRefRange, colCode));
    lblExam->setText(Cell(fgdRefRange, colExamName));
    SelectInstrument(row.InstrumentId);
    txtUnit->setText(Cell(fgdRefRange, colUnit));

    const QString sex = Cell(fgdRefRange, colSex).toUpper();
    // Set before the tick further down, because a change to the blank sex unticks chkSex. For a
    // row with a blank sex and EnableSex "T", the later setChecked(true) therefore stands.
    cboSex->setCurrentIndex(sex == QLatin1String("M") ? 1 : sex == QLatin1String("F") ? 2 : 0);

    // The boxes of the other kind are emptied, so nothing is left over from the row shown before.
    if (Cell(fgdRefRange, colRefRange) == kTextRange) {
        txtLowerLimit->clear();
        txtUpperLimit->clear();
        txtRefRange->setPlainText(row.RefRange);
        ChooseRangeType(1);
    } else {
        txtRefRange->clear();
        txtLowerLimit->setText(row.MinVal);
        txtUpperLimit->setText(row.MaxVal);
        ChooseRangeType(0);
    }

    const bool enableSex = row.EnableSex == QLatin1String("T");
    chkSex->setChecked(enableSex);
    cboSex->setEnabled(enableSex);

    // The ids are kept beside the box because a save sends them, not the box's text. The name goes
    // in last, since an empty code clears lblSpecimen as it is set.
    txtSpecCode->setText(row.SpecimenId);
    strPickedSpecimenId = row.SpecimenId;
    strPickedBarcodeId = row.BarcodeID;
    lblSpecimen->setText(Cell(fgdRefRange, colSpecimen));
}

void frmBuildReferenceRange::cmdSearch_Click()
{
    // The search text is handed over before the window opens; when the hand-over is refused, the
    // form stays as it was.
    if (!frmSearchExam::HandOver(txtSearch->text(), 1))
        return;
    Trapped(QStringLiteral("Search Examination"), [this] { frmSearchExam::ShowModal(this); });

    // Must come before the picked exam is shown, because it empties lblCode and lblExam too. It
    // also leaves both range types off, so a new range cannot be saved until one is chosen.
    ClearFields();
    lblCode->setText(strPickedExamCode);
    lblExam->setText(strPickedExamName);
    // Without both a code and a name there is no exam to build a range for, so the save mode stays
    // unchanged and the properties are not opened.
    if (strPickedExamCode.trimmed().isEmpty() || strPickedExamName.trimmed().isEmpty())
        return;
    intSaveMode = 0;
    OpenProperties(cboInstrument);
}

void frmBuildReferenceRange::cmdSearchSpecimen_Click()
{
    // Both ways in sit inside the properties frame: nothing while it is disabled.
    if (!fraProperties->isEnabled())
        return;
    // Cleared before the window opens, so that a search which picks nothing cannot bring back the
    // earlier specimen; the code box is then emptied and gets the focus.
    strPickedSpecimenId.clear();
    strPickedSpecimen.clear();
    strSearchText = lblCode->text().trimmed();
    strSpecimenText = txtSpecCode->text().trimmed();
    // Tells the search window what kind of text was typed: "12" gives 1, while "SERUM" or an empty
    // box gives 0.
    intSearchMode = isNumeric(strSpecimenText) ? 1 : 0;
    Trapped(QStringLiteral("Search Specimen"), [this] { frmSearchSpecimen::ShowModal(this); });

    txtSpecCode->setText(strPickedSpecimenId);
    lblSpecimen->setText(strPickedSpecimen);
    if (txtSpecCode->text().trimmed().isEmpty()) {
        txtSpecCode->setFocus();
        return;
    }
    OpenProperties(optRangeType[0]);
}

void frmBuildReferenceRange::OpenProperties(QWidget *focus)
{
    // The frame has to be enabled before the last line, since a widget inside a disabled frame
    // cannot take the focus. Edit and Delete go off here, so the selected row cannot be deleted
    // while it is being changed.
    fraProperties->setEnabled(true);
    SetFieldColors(true);
    SetButtons(false, false, true, true);
    focus->setFocus();
}

void frmBuildReferenceRange::cmdEdit_Click()
{
    // Any value other than 0 makes cmdSave_Click update the range at intSelectedRow; the fields
    // already show that row, so nothing is loaded here.
    intSaveMode = 1;
    OpenProperties(cboInstrument);
}

void frmBuildReferenceRange::cmdCancel_Click()
{
    txtSearch->clear();
    SetButtons(false, false, false, false);
    ClearFields();
    SetFieldColors(false);
    txtSearch->setFocus();
}

void frmBuildReferenceRange::cmdSave_Click()
{
    const QString lower = txtLowerLimit->text().trimmed();
    const QString upper = txtUpperLimit->text().trimmed();
    // A numeric range is stored as text built from its limits: 3.5 and 5.1 give "3.5-5.1". With no
    // type chosen this yields a meaningless "-", but the checks below refuse such an entry before
    // the value is used.
    const QString rangeText = TextChosen() ? txtRefRange->toPlainText().trimmed() : lower + QLatin1Char('-') + upper;
    const QString enableSex = chkSex->isChecked() ? QStringLiteral("T") : QStringLiteral("F");

    // Reports the missing entry and puts the operator on the field to fill. These checks come
    // before the frame is disabled, or the focus could not go there, and the entries stay as
    // typed.
    const auto refuse = [](const QString &text, QWidget *focus) {
        FailedCheck(text, kInsufficient);
        focus->setFocus();
    };
    if (cboInstrument->currentIndex() <= 0)
        return refuse(QStringLiteral("Select Instrument before saving!"), cboInstrument);
    if (!NumericChosen() && !TextChosen())
        return refuse(kFillUp, optRangeType[0]);
    if (NumericChosen() && lower.isEmpty())
        return refuse(kFillUp, txtLowerLimit);
    if (NumericChosen() && upper.isEmpty())
        return refuse(kFillUp, txtUpperLimit);
    if (TextChosen() && txtRefRange->toPlainText().trimmed().isEmpty())
        return refuse(kFillUp, txtRefRange);

    fraProperties->setEnabled(false);
    const QString caption = intSaveMode == 0 ? kSaveCaption : kUpdateCaption;
    bool valid = false;
    // A lookup that fails is reported and stops the save as a refusal does.
    Trapped(caption, [&] { valid = ValidGenderPreference(); });
    if (valid) {
        const QString instrumentId = QString::number(arrListInstrumentId.value(cboInstrument->currentIndex() - 1));
        // The values are passed by position. A new range sends 12: the mode, these seven, an empty
        // old sex and the three specimen values. An update sends 14, adding the old instrument and
        // the reference id at the end, so a change of order here must match the procedure.
        const QVariantList common = {instrumentId, lblCode->text(), rangeText, lower, upper, txtUnit->text().trimmed(),
                                     SexCode()};
        const QVariantList specimen = {enableSex, SavedSpecimenId(), SavedBarcodeId()};
        if (intSaveMode == 0) {
            if (Confirm(QStringLiteral("Are your sure you want to save this new Reference Range?"), kSaveCaption) &&
                Trapped(kSaveCaption, [&] {
                    SQLConnection().Execute(kSaveReferenceRange,
                                            QVariantList{ModeNew} + common + QVariantList{QString()} + specimen);
                }))
                Done(QStringLiteral("Data saved successfully!"), kSaveCaption);
        } else if (Confirm(QStringLiteral("Are your sure you want to update this Reference Range?"), kUpdateCaption)) {
            // The mode follows the type chosen now, not the type the range was stored with: a
            // numeric range switched to Text during the edit goes out as ModeTextEdit. The old
            // sex, instrument and reference id come from the stored row.
            const bool text = TextChosen();
            const ReferenceRangeRow old = SelectedRange();
            // The old instrument goes as a number for a numeric and as its text for a text range.
            const QVariant oldId = text ? QVariant(QString::number(old.InstrumentId)) : QVariant(old.InstrumentId);
            if (Trapped(kUpdateCaption, [&] {
                    SQLConnection().Execute(kSaveReferenceRange,
                                            QVariantList{text ? ModeTextEdit : ModeNumericEdit} + common +
                                                QVariantList{old.Sex} + specimen +
                                                QVariantList{oldId, old.ReferenceID});
                }))
                Done(QStringLiteral("Data updated successfully!"), kUpdateCaption);
        }
    }
    // Reached after a save, a declined question, a refused gender check or a failed write alike,
    // so each of them ends with a fresh list and an empty form.
    ResetAfterSave();
}

void frmBuildReferenceRange::ResetAfterSave()
{
    // The list is read before the fields are cleared, so whatever a selection made by the reload
    // puts into them is blanked again.
    LoadGrid();
    ClearFields();
    SetFieldColors(false);
    txtSearch->clear();
    txtSearch->setFocus();
}

void frmBuildReferenceRange::cmdDelete_Click()
{
    if (!Confirm(QStringLiteral("Are you sure you want to delete this Reference Range"), kDeleteCaption))
        return;
    const bool deleted = Trapped(kDeleteCaption, [this] {
        // The stored row supplies the instrument and the reference id, while the exam code and sex
        // come from the fields. Delete is enabled only by a row selection, so those fields show
        // the same row. All are read before ResetAfterSave replaces the list.
        const ReferenceRangeRow selected = SelectedRange();
        SQLConnection().Execute(kDeleteReferenceRange,
                                {selected.InstrumentId, lblCode->text(), SexCode(), selected.ReferenceID});
    });
    SetButtons(false, false, false, false);
    // Runs after a failed delete as well, so the list shows what the database now holds; only the
    // success message depends on the result.
    ResetAfterSave();
    if (deleted)
        Done(QStringLiteral("Reference Range has been deleted!"), kDeleteCaption);
}

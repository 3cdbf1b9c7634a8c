/*
 * Drives the reference range screen through clicks and key strokes and compares what comes out in
 * four places: the widgets, the journal of database calls, the prompt boxes and the stored rows. A
 * test builds a World, which seeds the tables and resets the shared picked-specimen globals, then
 * opens the screen from the main window's menu and works on its widgets directly. The helpers
 * states() and fields() squeeze the screen into short strings, so one comparison covers buttons,
 * frame and fields together. Order matters in most scenarios: an examination pick or a row click
 * with Edit has to come before Save, and a picker for a dialog has to exist before the key that
 * opens it.
 */
#include "LogText.h"
#include "ScreenWorld.h"
#include "SearchDriver.h"

#include "core/CurrentUser.h"
#include "shell/mdiMain.h"
#include "refdata/SearchHandOver.h"
#include "refdata/frmBuildReferenceRange.h"
#include "refdata/frmSearchExam.h"

#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using platform::PromptRequest;

namespace {
// The journal is filtered by these names. kList also serves as a reload counter, and kLookup is
// the check for a clashing sex that runs before a save.
const QString kSave = QStringLiteral("Laboratory..Lab_Barcode_SaveInstrumentReferenceRange");
const QString kDelete = QStringLiteral("Laboratory..Lab_Barcode_DeleteReferenceRange");
const QString kList = QStringLiteral("Laboratory..Lab_Barcode_GetAllReferenceRange");
const QString kLookup = QStringLiteral("Laboratory..Lab_Barcode_GetRefenceGender");

// Instruments ARCHEM (1) and HEMALYS (2); GLUCOSE and CREATININE are done on serum (specimen 2,
// label B2), GLUCOSE also on plasma (3, B3); LIPID is a profile. Listed in the order instrument,
// code, sex: CREATININE (male) and GLUCOSE (both sexes) on ARCHEM, GLUCOSE (female, a text) on
// HEMALYS.
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('02', 'CLINICAL CHEMISTRY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, IsProfile) VALUES
  ('GLU', 'GLUCOSE', '02', 0), ('CREA', 'CREATININE', '02', 0), ('LIPID', 'LIPID PROFILE', '02', 1);
INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES (1, 'ARCHEM'), (2, 'HEMALYS');
INSERT INTO laboratory.tblabspecimen (SpecimenId, Specimen) VALUES ('2', 'SERUM'), ('3', 'PLASMA');
INSERT INTO laboratory.tblabexamspecimen (ItemID, SpecimenId, BarcodeID) VALUES
  ('GLU', '2', 'B2'), ('GLU', '3', 'B3'), ('CREA', '2', 'B2');
INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, RefRange, MinVal, MaxVal, Unit, Sex, EnableSex,
                                            SpecimenId, BarcodeID) VALUES
  (1, 'GLU', '70-110', '70', '110', 'mg/dL', '', 'F', '2', 'B2'),
  (1, 'CREA', '0.7-1.3', '0.7', '1.3', 'mg/dL', 'M', 'T', '2', 'B2'),
  (2, 'GLU', 'NEGATIVE', '', '', '', 'F', 'T', '3', 'B3');
)sql";

QString onOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Edit, Delete, Cancel, Save; then the properties frame and whether the fields are white.
QString states(const frmBuildReferenceRange &s)
{
    // Four digits, a blank and two digits. "1100 00" is a selected row: Edit and Delete on, frame
    // off, fields not white. "0011 11" is entry in progress: Cancel and Save on, frame on, fields
    // white.
    QString text;
    for (const QWidget *w : {static_cast<const QWidget *>(s.cmdEdit), static_cast<const QWidget *>(s.cmdDelete),
                             static_cast<const QWidget *>(s.cmdCancel), static_cast<const QWidget *>(s.cmdSave)})
        text += onOff(w->isEnabled());
    // The unit box stands for all the fields here; its base colour is read separately from the
    // frame because the two can differ, as after Cancel ("0000 10").
    return text + QLatin1Char(' ') + onOff(s.fraProperties->isEnabled()) +
           onOff(s.txtUnit->palette().color(QPalette::Base) == QColor(Qt::white));
}

// Code/exam/instrument/unit/sex/enable/type/lower/upper/text/specimen code/specimen name.
QString fields(const frmBuildReferenceRange &s)
{
    // The dash means that neither option is chosen, a state of its own: a cleared form gives
    // "/////0/-/////", while selecting the blank row gives "/////0/N/////".
    const QString type = s.optRangeType[0]->isChecked() ? QStringLiteral("N")
                         : s.optRangeType[1]->isChecked() ? QStringLiteral("T")
                                                          : QStringLiteral("-");
    // Twelve values with eleven slashes between them. Empty values keep their place, so a text
    // range reads "T///NEGATIVE": both limits empty, then the text.
    return QStringList{s.lblCode->text(),       s.lblExam->text(),      s.cboInstrument->currentText(),
                       s.txtUnit->text(),       s.cboSex->currentText(), onOff(s.chkSex->isChecked()),
                       type,                    s.txtLowerLimit->text(), s.txtUpperLimit->text(),
                       s.txtRefRange->toPlainText(), s.txtSpecCode->text(), s.lblSpecimen->text()}
        .join(QLatin1Char('/'));
}

// One value of every element of the screen's row list, in grid order.
template <typename T> QList<T> eachRow(const frmBuildReferenceRange &s, T ReferenceRangeRow::*value)
{
    // Takes a pointer to member, so the same loop reads ReferenceIDs as strings and InstrumentIds
    // as integers. The result includes the element that belongs to the blank last row.
    QList<T> values;
    for (const ReferenceRangeRow &row : s.arrRanges)
        values << row.*value;
    return values;
}

// Ties the general screen fixture to this screen: its seed rows, its menu entry and its table.
struct World : ScreenWorld<frmBuildReferenceRange> {
    World() : ScreenWorld(kRows)
    {
        // These three are globals that outlive a screen. Without the reset, a specimen or a raised
        // flag from one test would reach the next, where a raised flag makes the first row click
        // select nothing.
        bolPicked = false;
        strPickedSpecimenId.clear();
        strPickedBarcodeId.clear();
    }

    // Goes through the menu action as a user does. A second call hands back the screen that is
    // already open.
    frmBuildReferenceRange &open() { return ScreenWorld::open(&mdiMain::mnuRefRange); }

    // One text for the whole table, ordered by ReferenceID and so independent of the grid's order.
    // concat_ws leaves out NULLs but keeps empty strings: an empty string shows as two adjacent
    // slashes, while a NULL would make the row one value shorter.
    QString stored()
    {
        return ScreenWorld::stored(
            "SELECT string_agg(concat_ws('/', InstrumentId, ItemID, RefRange, MinVal, MaxVal, Unit, Sex, EnableSex, "
            "SpecimenId, BarcodeID), ',' ORDER BY ReferenceID) FROM laboratory.tblabreferencerange");
    }
};

// Types a search into the screen's search box and picks the first examination found with Enter.
void pickExam(frmBuildReferenceRange &s, const QString &typed)
{
    // Set up before the Enter that opens the dialog, so that it is in place to answer while the
    // dialog is shown.
    WhileShown<frmSearchExam> picker([](frmSearchExam &dialog) { QTest::keyClick(dialog.fgdExamination, Qt::Key_Return); });
    // keyClicks types into whatever is there, so text left from an earlier search has to go first.
    s.txtSearch->clear();
    QTest::keyClicks(s.txtSearch, typed);
    QTest::keyClick(s.txtSearch, Qt::Key_Return);
    // A failing QVERIFY returns from this helper only; the calling test runs on and is reported as
    // failed.
    QVERIFY(picker.Ran());
    // The window manager gives the main window back its activation once the dialog has gone.
    QApplication::setActiveWindow(&mdiMain::instance());
}

// A specimen code typed and Enter: a number is taken at once, without a list.
void pickSpecimen(frmBuildReferenceRange &s, const QString &typed)
{
    // Text that is no number goes the other way, to a specimen search, as the tests with "urine",
    // "inf" and "nan" show.
    s.txtSpecCode->clear();
    QTest::keyClicks(s.txtSpecCode, typed);
    QTest::keyClick(s.txtSpecCode, Qt::Key_Return);
    QApplication::setActiveWindow(&mdiMain::instance());
}

// Enabled of its own, whatever the properties frame around it.
bool own(const frmBuildReferenceRange &s, const QWidget *w) { return w->isEnabledTo(s.fraProperties); }
} // namespace

// QTest runs the private slots one by one. The expected strings rest on ReferenceIDs given in the
// order of the seed rows: 1 is GLUCOSE on ARCHEM, 2 CREATININE, 3 GLUCOSE on HEMALYS.
class TestReferenceRangeScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheRangesListed()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        QCOMPARE(s.subWindow()->pos(), QPoint(0, 0));
        // 637 by 580 pixels after the integer division.
        QCOMPARE(s.size(), QSize(9555 / 15, 8700 / 15));
        QCOMPARE(s.lblHeader[0]->text(), QStringLiteral("Build Reference Range"));
        QCOMPARE(s.lblHint->text(), QStringLiteral("Click on the list above to select EXAMINATION for EDITING."));

        QTableWidget *grid = s.fgdRefRange;
        QCOMPARE(headers(grid), (QStringList{"", "Instrument", "Code", "Exam Name", "Ref. Range", "L. Limit", "U. Limit", "Unit",
                                       "Specimen", "Sex", "BarcodeID"}));
        QCOMPARE(columnWidths(grid), (QList<int>{6, 40, 40, 133, 86, 50, 50, 56, 113, 30, 30}));
        // Three ranges and a blank row at the end. The blank row is part of the list in the later
        // tests too, so row counts there are one more than the number of ranges.
        QCOMPARE(column(grid, 1), (QStringList{"ARCHEM", "ARCHEM", "HEMALYS", ""}));
        QCOMPARE(column(grid, 3), (QStringList{"CREATININE", "GLUCOSE", "GLUCOSE", ""}));
        // The grid shows a marker in place of a text range; its real text, NEGATIVE, appears in
        // the text box once the row is selected.
        QCOMPARE(column(grid, 4), (QStringList{"0.7-1.3", "70-110", "<TEXT>", ""}));
        QCOMPARE(column(grid, 8), (QStringList{"SERUM", "SERUM", "PLASMA", ""}));
        QCOMPARE(column(grid, 9), (QStringList{"M", "", "F", ""}));
        QCOMPARE(column(grid, 10), (QStringList{"B2", "B2", "B3", ""}));
        QCOMPARE(grid->item(0, 4)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignTop));
        QCOMPARE(grid->item(0, 8)->textAlignment(), int(Qt::AlignLeft | Qt::AlignBottom));
        QCOMPARE(grid->item(0, 10)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignTop));
        // Row 3 is the blank row, which is why no range is shown and no button is on after
        // opening.
        QCOMPARE(grid->currentRow(), 3);
        // Grid order differs from insertion order: CREA sorts before GLU on instrument 1, so
        // ReferenceID 2 comes first. The blank row has an empty id and instrument 0.
        QCOMPARE(eachRow(s, &ReferenceRangeRow::ReferenceID), (QStringList{"2", "1", "3", ""}));
        QCOMPARE(eachRow(s, &ReferenceRangeRow::InstrumentId), (QList<int>{1, 1, 2, 0}));

        QCOMPARE(states(s), QStringLiteral("0000 00"));
        QCOMPARE(s.lblCode->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(items(s.cboInstrument), (QStringList{"", "ARCHEM", "HEMALYS"}));
        // The combo box begins with an empty entry and this list does not, so they are shifted by
        // one: ARCHEM is combo index 1 but its id is at list index 0.
        QCOMPARE(s.arrListInstrumentId, (QList<int>{1, 2, 0}));
        // Index 0 is blank, 1 is MALE and 2 is FEMALE; the tests below choose the sex by these
        // indexes.
        QCOMPARE(s.cboSex->count(), 3);
        QCOMPARE(s.cboSex->itemText(2), QStringLiteral("FEMALE"));
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);

        // Opening again must neither build a second screen nor read the list again, hence still
        // one list call.
        w.open();
        QCOMPARE(frmBuildReferenceRange::Loaded(), &s);
        QCOMPARE(w.journal.of(kList).size(), 1);
        QVERIFY(w.env.prompts.isEmpty());
    }

    void selectingARowShowsItsRange()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        clickRow(s.fgdRefRange, 0);
        QCOMPARE(fields(s), QStringLiteral("CREA/CREATININE/ARCHEM/mg/dL/MALE/1/N/0.7/1.3//2/SERUM"));
        QCOMPARE(states(s), QStringLiteral("1100 00"));
        // isEnabled() would be false for both widgets here, since the frame around them is off.
        // own() leaves the frame out and shows the state the fields will have once Edit turns it
        // on.
        QVERIFY(own(s, s.cboSex));
        QVERIFY(own(s, s.txtLowerLimit));
        QVERIFY(!own(s, s.txtRefRange));
        QCOMPARE(s.intSelectedRow, 0);

        // A text range (keyboard moves select too).
        s.fgdRefRange->setCurrentCell(2, 2);
        QCOMPARE(fields(s), QStringLiteral("GLU/GLUCOSE/HEMALYS//FEMALE/1/T///NEGATIVE/3/PLASMA"));
        QVERIFY(own(s, s.txtRefRange));
        QVERIFY(!own(s, s.txtUpperLimit));
        // Selecting a row also sets the picked specimen globals, which a later save uses for the
        // barcode.
        QCOMPARE(strPickedBarcodeId, QStringLiteral("B3"));
        // No sex and "Enable Sex" unticked.
        s.fgdRefRange->setCurrentCell(1, 2);
        QCOMPARE(fields(s), QStringLiteral("GLU/GLUCOSE/ARCHEM/mg/dL//0/N/70/110//2/SERUM"));
        QVERIFY(!own(s, s.cboSex));

        // The blank row empties everything, chooses "Numeric" and drops the picked specimen.
        clickRow(s.fgdRefRange, 3);
        QCOMPARE(fields(s), QStringLiteral("/////0/N/////"));
        QCOMPARE(strPickedSpecimenId, QString());
        QCOMPARE(strPickedBarcodeId, QString());
        QCOMPARE(states(s), QStringLiteral("0000 00"));
    }

    // Instrument ids are the database's integers: one beyond 16 bits is shown, edited and saved as it is.
    void anInstrumentIdBeyondSixteenBitsIsKept()
    {
        // 40000 is above 32767, the largest signed 16-bit value, so a narrower integer anywhere
        // between grid, combo box and save would change it.
        World w;
        w.db.exec(QStringLiteral(
            "INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES (40000, 'URILYZER');"
            "INSERT INTO laboratory.tblabreferencerange (InstrumentId, ItemID, RefRange) VALUES (40000, 'CREA', 'NEG');"));
        frmBuildReferenceRange &s = w.open();
        // The new range sorts behind the three seeded ones and takes row 3; the blank row moves to
        // 4.
        clickRow(s.fgdRefRange, 3);
        QCOMPARE(s.cboInstrument->currentText(), QStringLiteral("URILYZER"));
        s.cmdEdit->click();
        s.cmdSave->click();
        // In order: mode 2 (edit of a text range), instrument, code, range text, lower, upper,
        // unit, sex, old sex, enable flag, specimen, barcode, old instrument, ReferenceID. The
        // last two exist for an edit only.
        QCOMPARE(w.calls(kSave), (QStringList{"2,40000,CREA,NEG,,,,,,F,,,40000,4"}));

        pickExam(s, QStringLiteral("GLU"));
        // Index 3 is URILYZER, behind the blank entry, ARCHEM and HEMALYS.
        s.cboInstrument->setCurrentIndex(3);
        s.optRangeType[0]->click();
        s.txtLowerLimit->setText(QStringLiteral("1"));
        s.txtUpperLimit->setText(QStringLiteral("2"));
        s.cmdSave->click();
        // A new range has mode 0 and ends after the barcode: twelve values, no old instrument and
        // no ReferenceID. The range text "1-2" is put together from the two limits.
        QCOMPARE(w.calls(kSave).value(1), QStringLiteral("0,40000,GLU,1-2,1,2,,,,F,,"));
        // World's own stored() takes no query and hides the inherited one by name, so the call has
        // to be qualified.
        QCOMPARE(w.RefdataWorld::stored("SELECT string_agg(ItemID, ',' ORDER BY ReferenceID) FROM laboratory.tblabreferencerange "
                          "WHERE InstrumentId = 40000"),
                 QStringLiteral("CREA,GLU"));
    }

    // A new range begins with an examination pick and is sent as the screen shows it, trimmed.
    void aPickedExaminationIsSavedAsANewRange()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        pickExam(s, QStringLiteral("glu"));
        // Typed in lower case, sent in upper case.
        QCOMPARE(w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_SearchExamsRR")).value(0).args,
                 (QStringList{"GLU"}));
        // Neither range type is chosen yet, so the user has to decide between numeric and text
        // before saving.
        QCOMPARE(fields(s), QStringLiteral("GLU/GLUCOSE////0/-/////"));
        QCOMPARE(states(s), QStringLiteral("0011 11"));
        QCOMPARE(s.intSaveMode, qint16(0));
        QCOMPARE(QApplication::focusWidget(), s.cboInstrument);

        // A male range is allowed beside the female one, so this save gets past the check for a
        // clashing sex.
        s.cboInstrument->setCurrentIndex(2);  // HEMALYS, where GLUCOSE has a female range
        QTest::keyClicks(s.txtUnit, QStringLiteral(" mmol/L "));
        s.chkSex->click();
        QVERIFY(own(s, s.cboSex));
        s.cboSex->setCurrentIndex(1);
        pickSpecimen(s, QStringLiteral("2"));
        QCOMPARE(s.txtSpecCode->text(), QStringLiteral("2"));
        QCOMPARE(s.lblSpecimen->text(), QStringLiteral("SERUM"));
        QCOMPARE(QApplication::focusWidget(), s.optRangeType[0]);
        s.optRangeType[0]->click();
        QTest::keyClicks(s.txtLowerLimit, QStringLiteral(" 3.5 "));
        QTest::keyClicks(s.txtUpperLimit, QStringLiteral("5.5  "));
        s.cmdSave->click();

        // The blanks typed around unit and limits are gone, " 3.5 " and "5.5  " became "3.5-5.5",
        // and B2 came with specimen 2. The empty value after M is the old sex, which a new range
        // lacks.
        QCOMPARE(w.calls(kSave), (QStringList{"0,2,GLU,3.5-5.5,3.5,5.5,mmol/L,M,,T,2,B2"}));
        QCOMPARE(w.prompts(), (QStringList{box("Save Data", kQuestion, "Are your sure you want to save this new Reference Range?"),
                                           box("Save Data", kInformation, "Data saved successfully!")}));
        // The new male range is listed behind the female one of the same instrument and code, just
        // above the blank row.
        QCOMPARE(column(s.fgdRefRange, 10), (QStringList{"B2", "B2", "B3", "B2", ""}));
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        QCOMPARE(states(s), QStringLiteral("0011 00"));  // the save leaves the buttons
        QCOMPARE(s.txtSearch->text(), QString());
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);

        // The specimen pick left its flag: the first click only clears it, the next selects.
        QVERIFY(bolPicked);
        // Row 0 is clicked twice on purpose: the first click uses up the flag and leaves the
        // fields empty, the second shows CREATININE.
        clickRow(s.fgdRefRange, 0);
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        QVERIFY(!bolPicked);
        clickRow(s.fgdRefRange, 0);
        QCOMPARE(fields(s).left(4), QStringLiteral("CREA"));
    }

    void saveChecksWhatIsMissing_data()
    {
        // The instrument is a combo box index, where 0 is the blank entry, the type is an index
        // into optRangeType, and the focus is the object name of the widget that must receive it.
        QTest::addColumn<int>("instrument");
        QTest::addColumn<int>("type");  // -1 none
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString fill = QStringLiteral("Fill-up the Reference Range before saving!");
        // The limits are filled in, so the missing instrument is the one thing left to complain
        // about.
        QTest::newRow("no instrument") << 0 << 0 << "1" << "2" << "" << "Select Instrument before saving!" << "cboInstrument";
        QTest::newRow("no range type") << 1 << -1 << "" << "" << "" << fill << "optRangeType0";
        // Blanks alone count as missing. The lines for the upper limit and the text check the
        // same, the latter with a line break among the blanks.
        QTest::newRow("no lower limit") << 1 << 0 << "  " << "2" << "" << fill << "txtLowerLimit";
        QTest::newRow("no upper limit") << 1 << 0 << "1" << " " << "" << fill << "txtUpperLimit";
        QTest::newRow("no text") << 1 << 1 << "" << "" << " \n " << fill << "txtRefRange";
    }
    // Runs once for each row of the table above, each time with a fresh World. A failed check must
    // leave the entry as it was, so the user can complete it.
    void saveChecksWhatIsMissing()
    {
        QFETCH(int, instrument);
        QFETCH(int, type);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        World w;
        frmBuildReferenceRange &s = w.open();
        pickExam(s, QStringLiteral("CREA"));
        s.cboInstrument->setCurrentIndex(instrument);
        if (type >= 0)
            s.optRangeType[type]->click();
        s.txtLowerLimit->setText(lower);
        s.txtUpperLimit->setText(upper);
        s.txtRefRange->setPlainText(text);
        // Taken before Save, to show that a refused save neither clears nor trims what was
        // entered.
        const QString entered = fields(s);
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Insufficient Data", kExclamation, message)}));
        // Guards the next line, which would otherwise follow a null pointer when nothing has the
        // focus.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(fields(s), entered);
        QCOMPARE(states(s), QStringLiteral("0011 11"));
        // The checks for missing data come before the database is asked about the sex.
        QVERIFY(w.journal.of(kLookup).isEmpty());
        QVERIFY(w.journal.of(kSave).isEmpty());
    }

    void aRefusalOrANoSavesNothingAndResets()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        // A second male CREATININE range on ARCHEM.
        pickExam(s, QStringLiteral("crea"));
        s.cboInstrument->setCurrentIndex(1);
        s.chkSex->click();
        s.cboSex->setCurrentIndex(1);
        s.optRangeType[1]->click();
        s.txtRefRange->setPlainText(QStringLiteral("LOW"));
        s.cmdSave->click();
        // The refusal comes before the "are you sure" question, so there is a single box.
        QCOMPARE(w.prompts(), (QStringList{box("Message", kInformation, "Please specify a different gender preference.")}));
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        QCOMPARE(states(s), QStringLiteral("0011 00"));
        // One list call from opening and one from the reset after the refusal. The declined
        // question further down adds a third.
        QCOMPARE(w.journal.of(kList).size(), 2);

        // A female one, declined at the question.
        w.env.prompts.clear();
        pickExam(s, QStringLiteral("crea"));
        s.cboInstrument->setCurrentIndex(1);
        s.chkSex->click();
        s.cboSex->setCurrentIndex(2);
        s.optRangeType[1]->click();
        s.txtRefRange->setPlainText(QStringLiteral("LOW"));
        // The answer has to be set before the click, as the question comes up during it.
        w.env.answer(platform::vbNo);
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Save Data", kQuestion, "Are your sure you want to save this new Reference Range?")}));
        QVERIFY(w.journal.of(kSave).isEmpty());
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        QCOMPARE(w.journal.of(kList).size(), 3);
    }

    // An edit sends the listed old sex, old instrument and ReferenceID, whatever was chosen since;
    // the old instrument goes as a number for a numeric range and as a text for a text range.
    void anEditNamesTheListedRange()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        // The journal holds arguments as texts, where the number 1 and the text "1" look alike.
        // The signal passes the values with their types, which the checks on argument 12 need.
        QList<QVariantList> sent;
        QObject::connect(&w.connection, &platform::Connection::executing, [&](const QString &source, const QVariantList &args) {
            if (source == kSave)
                sent << args;
        });

        clickRow(s.fgdRefRange, 0);  // CREATININE, male, on ARCHEM
        s.cmdEdit->click();
        QCOMPARE(states(s), QStringLiteral("0011 11"));
        QCOMPARE(QApplication::focusWidget(), s.cboInstrument);
        s.cboInstrument->setCurrentIndex(2);
        s.cboSex->setCurrentIndex(2);
        s.txtUpperLimit->setText(QStringLiteral(" 1.4"));
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Update Data", kQuestion, "Are your sure you want to update this Reference Range?"),
                                           box("Update Data", kInformation, "Data updated successfully!")}));
        // The last call asks about the sex with the newly chosen values, instrument 2 and F, and
        // not with the listed ones.
        QCOMPARE(w.calls(kLookup), (QStringList{"1,2", "0,,2,CREA,F"}));
        // Mode 1 is an edit of a numeric range. New and old stand side by side: sex F beside old
        // M, instrument 2 near the front and old instrument 1 before ReferenceID 2.
        QCOMPARE(w.calls(kSave), (QStringList{"1,2,CREA,0.7-1.4,0.7,1.4,mg/dL,F,M,T,2,B2,1,2"}));
        QCOMPARE(sent[0][12].metaType().id(), QMetaType::Int);

        // The edit moved CREATININE to HEMALYS, so the rows are now GLUCOSE on ARCHEM, CREATININE
        // and GLUCOSE on HEMALYS; the text range is still row 2.
        clickRow(s.fgdRefRange, 2);  // the text range on HEMALYS
        s.cmdEdit->click();
        s.txtRefRange->setPlainText(QStringLiteral(" POSITIVE "));
        s.cmdSave->click();
        QCOMPARE(w.calls(kSave).value(1), QStringLiteral("2,2,GLU,POSITIVE,,,,F,F,T,3,B3,2,3"));
        QCOMPARE(sent[1][12].metaType().id(), QMetaType::QString);
        QCOMPARE(w.stored(), QStringLiteral("1/GLU/70-110/70/110/mg/dL//F/2/B2,2/CREA/0.7-1.4/0.7/1.4/mg/dL/F/T/2/B2,"
                                            "2/GLU/POSITIVE////F/T/3/B3"));

        // A range gone meanwhile: the database says so and nothing is announced.
        clickRow(s.fgdRefRange, 0);
        // Row 0 is now GLUCOSE on ARCHEM, ReferenceID 1, the row deleted behind the screen's back
        // below. It must go after Edit, while the screen still holds the old listing.
        s.cmdEdit->click();
        w.db.exec(QStringLiteral("DELETE FROM laboratory.tblabreferencerange WHERE ReferenceID = 1"));
        w.env.prompts.clear();
        s.cmdSave->click();
        // The question and the error; a third box would be the success message.
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(w.env.prompts[1].title, QStringLiteral("Update Data"));
        QCOMPARE(w.env.prompts[1].buttons, kCritical);
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
    }

    void aDeleteIsAnnouncedAfterTheReload()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        QList<int> rowsAtBox;
        // Replaces the handler that records prompts, so it has to add each one to env.prompts
        // itself for w.prompts() to work. Counting rows inside it shows the state of the grid at
        // the moment a box appears.
        platform::setPromptHandler([&](const PromptRequest &p) {
            w.env.prompts << p;
            rowsAtBox << s.fgdRefRange->rowCount();
            return int(platform::vbYes);
        });
        clickRow(s.fgdRefRange, 1);  // GLUCOSE on ARCHEM
        s.cmdDelete->click();
        QCOMPARE(w.calls(kDelete), (QStringList{"1,GLU,,1"}));
        QCOMPARE(w.prompts(), (QStringList{box("Delete Data", kQuestion, "Are you sure you want to delete this Reference Range"),
                                           box("Delete Data", kInformation, "Reference Range has been deleted!")}));
        // Four rows at the question (three ranges and the blank one) and three at the
        // announcement, so the list was read again in between.
        QCOMPARE(rowsAtBox, (QList<int>{4, 3}));
        QCOMPARE(column(s.fgdRefRange, 3), (QStringList{"CREATININE", "GLUCOSE", ""}));
        QCOMPARE(states(s), QStringLiteral("0000 00"));
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);

        // Gone meanwhile: the database says so and nothing is announced.
        clickRow(s.fgdRefRange, 0);
        w.db.exec(QStringLiteral("DELETE FROM laboratory.tblabreferencerange WHERE ItemID = 'CREA'"));
        w.env.prompts.clear();
        s.cmdDelete->click();
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(w.env.prompts[1].buttons, kCritical);
        // 2 is the ReferenceID of CREATININE, the range removed after its row was selected.
        QVERIFY(w.env.prompts[1].prompt.contains(QLatin1String("Reference range 2 does not exist!")));
        QVERIFY(logText().contains(QLatin1String("does not exist!")));
        // The list is read again after a failed delete too, so the range that is gone disappears
        // from the grid.
        QCOMPARE(column(s.fgdRefRange, 3), (QStringList{"GLUCOSE", ""}));
    }

    // A specimen box left empty saves no specimen, also when an earlier selection left one picked.
    void anEmptySpecimenBoxSavesNoSpecimen()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        // Leaves specimen 3 with barcode B3 in the globals, the leftover that must not reach the
        // saves below.
        clickRow(s.fgdRefRange, 2);
        QCOMPARE(strPickedSpecimenId, QStringLiteral("3"));
        pickExam(s, QStringLiteral("GLUCOSE"));
        QCOMPARE(s.txtSpecCode->text(), QString());
        s.cboInstrument->setCurrentIndex(1);
        s.chkSex->click();
        s.cboSex->setCurrentIndex(2);  // beside ARCHEM's range for both sexes: refused
        s.optRangeType[0]->click();
        s.txtLowerLimit->setText(QStringLiteral("1"));
        s.txtUpperLimit->setText(QStringLiteral("2"));
        s.cmdSave->click();
        // A range without a sex covers both, so a female one beside it clashes. Neither 3 nor B3
        // from the selected row appears among the values.
        QCOMPARE(w.calls(kLookup), (QStringList{"0,,1,GLU,F,,"}));
        QVERIFY(w.journal.of(kSave).isEmpty());

        pickExam(s, QStringLiteral("GLUCOSE"));
        s.cboInstrument->setCurrentIndex(2);
        s.chkSex->click();
        s.cboSex->setCurrentIndex(1);
        s.optRangeType[0]->click();
        s.txtLowerLimit->setText(QStringLiteral("1"));
        s.txtUpperLimit->setText(QStringLiteral("2"));
        s.cmdSave->click();
        // Ends in two empty values, specimen and barcode. Male beside HEMALYS's female range is no
        // clash, so this one is saved.
        QCOMPARE(w.calls(kSave), (QStringList{"0,2,GLU,1-2,1,2,,M,,T,,"}));
    }

    void cancelAndTheStateRules()
    {
        World w;
        frmBuildReferenceRange &s = w.open();
        // A search that finds nothing clears the fields and changes nothing else.
        clickRow(s.fgdRefRange, 0);
        QTest::keyClicks(s.txtSearch, QStringLiteral("zzz"));
        s.cmdSearch->click();
        QCOMPARE(w.prompts(), (QStringList{box("Search Examination", kExclamation, "No examination found!")}));
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        // Edit and Delete stay on from the row clicked before, although its fields have been
        // emptied.
        QCOMPARE(states(s), QStringLiteral("1100 00"));
        s.txtSearch->clear();
        s.cmdSearch->click();  // a blank search does nothing
        // Still the one box from the search before.
        QCOMPARE(w.env.prompts.size(), 1);

        pickExam(s, QStringLiteral("GLU"));
        // A specimen search that picks nothing leaves the box empty and the focus in it.
        pickSpecimen(s, QStringLiteral("urine"));
        // The search is sent with the code of the picked examination, and the typed text in upper
        // case.
        QCOMPARE(w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_SearchSpecimen")).value(0).args,
                 (QStringList{"0", "GLU", "URINE"}));
        QCOMPARE(w.prompts().value(1), box("Search Specimen", kExclamation, "No specimen found!"));
        QCOMPARE(s.txtSpecCode->text(), QString());
        QCOMPARE(QApplication::focusWidget(), s.txtSpecCode);
        // Texts that convert to an infinity or "not a number" are no numbers: they list too.
        for (const char *typed : {"inf", "nan"})
            pickSpecimen(s, QString::fromLatin1(typed));
        const QList<CallJournal::Call> searches = w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_SearchSpecimen"));
        QCOMPARE(searches.value(1).args, (QStringList{"0", "GLU", "INF"}));
        QCOMPARE(searches.value(2).args, (QStringList{"0", "GLU", "NAN"}));
        QCOMPARE(states(s), QStringLiteral("0011 11"));
        QVERIFY(!own(s, s.cboSex));
        s.chkSex->setFocus();
        QTest::keyClick(s.chkSex, Qt::Key_Return);  // toggles, then Tab
        QVERIFY(s.chkSex->isChecked());
        QVERIFY(own(s, s.cboSex));
        // The focus may move only after keyClick has returned, so the check keeps the event loop
        // running until it holds.
        QTRY_COMPARE(QApplication::focusWidget(), s.txtSpecCode);
        // Goes to FEMALE first because the combo box is already at index 0; choosing the current
        // index again signals no change, and the tick would stay.
        s.cboSex->setCurrentIndex(2);
        s.cboSex->setCurrentIndex(0);
        QVERIFY(!s.chkSex->isChecked());
        QVERIFY(!own(s, s.cboSex));
        s.optRangeType[1]->click();
        QVERIFY(own(s, s.txtRefRange));
        QVERIFY(!own(s, s.txtLowerLimit));
        // Enter moves on to the next field here. The multi-line text box below is the exception:
        // there Enter has to stay a line break.
        s.cboInstrument->setFocus();
        QTest::keyClick(s.cboInstrument, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), s.txtUnit);
        s.txtRefRange->setFocus();
        QTest::keyClicks(s.txtRefRange, QStringLiteral("A"));
        QTest::keyClick(s.txtRefRange, Qt::Key_Return);
        QTest::keyClicks(s.txtRefRange, QStringLiteral("B"));
        QCOMPARE(s.txtRefRange->toPlainText(), QStringLiteral("A\nB"));

        // Esc presses Cancel: search box and fields emptied, buttons off, the frame as it was.
        QTest::keyClick(s.txtRefRange, Qt::Key_Escape);
        QCOMPARE(fields(s), QStringLiteral("/////0/-/////"));
        // The frame is still on while the fields are no longer white, the one case in these tests
        // where the two digits differ.
        QCOMPARE(states(s), QStringLiteral("0000 10"));
        QCOMPARE(s.txtSearch->text(), QString());
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);
    }

    void aScreenWhoseListCannotBeReadStillOpens()
    {
        World w;
        // Closed before the screen opens, so its first reads fail.
        w.connection.Close();
        frmBuildReferenceRange &s = w.open();
        // At least one box, since more than one read may fail while opening; the first one is what
        // is checked.
        QVERIFY(w.env.prompts.size() >= 1);
        QCOMPARE(w.env.prompts[0].title, QStringLiteral("Build Reference Range"));
        QCOMPARE(w.env.prompts[0].buttons, kCritical);
        // The blank row and the headings do not depend on the list, so the grid stays usable and a
        // click on it selects nothing.
        QCOMPARE(s.fgdRefRange->rowCount(), 1);
        QCOMPARE(s.fgdRefRange->horizontalHeaderItem(4)->text(), QStringLiteral("Ref. Range"));
        clickRow(s.fgdRefRange, 0);
        QCOMPARE(states(s), QStringLiteral("0000 00"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestReferenceRangeScreen)
#include "tst_referencerange.moc"

/*
 * Drives the instrument screen through its widgets and checks what reaches the user and the
 * database. Each test builds its own World, opens the screen by its menu entry, then clicks rows
 * and buttons and compares button states, journalled procedure calls, message boxes and stored
 * rows. An answer to a question box must be queued before the click that raises it; it serves one
 * box, and a question without one goes through as agreed. The grid ends in a blank row, and the
 * ids in arrInstrumentId run parallel to its rows.
 */
#include "LogText.h"
#include "ScreenWorld.h"

#include "core/CloseImage.h"
#include "refdata/frmBuildInstrument.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// New instruments and renames go to this procedure, with 0 or 1 as the first argument. Deletes go
// to the one below, with 2 first.
const QString kBuild = QStringLiteral("Laboratory..Lab_Barcode_BuildLabInstrument");
const QString kDelete = QStringLiteral("Laboratory..Lab_Barcode_BuildInstrument");
const QString kList = QStringLiteral("Laboratory..Lab_Barcode_GetInstruments");

// Listed by name: CHEM 1 (id 3), HEMA 1 (id 7, still used by a code), URINE 1 (id 9).
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES (7, 'HEMA 1'), (3, 'CHEM 1'), (9, 'URINE 1');
SELECT setval(pg_get_serial_sequence('laboratory.tblabinstrument', 'instrumentid'), 20);
INSERT INTO laboratory.tblabinstrumentcode (Code, InstrumentId) VALUES ('WBC', 7);
)sql";

// Joins the table into one string ordered by id, such as "3=CHEM 1,7=HEMA 1,9=URINE 1", so a
// single comparison covers ids, names and the number of rows.
const char *const kStored =
    "SELECT string_agg(InstrumentId || '=' || InstrumentName, ',' ORDER BY InstrumentId) FROM laboratory.tblabinstrument";

using World = ScreenWorld<frmBuildInstrument>;

frmBuildInstrument &open(World &w) { return w.open(&mdiMain::mnuInstruments); }

// Buttons New, Rename, Delete, Save, then the name box.
QString states(const frmBuildInstrument &s)
{
    // A 1 stands for an enabled widget. "1110 0" is a selected row, "1001 1" a name being typed
    // and "1000 0" the blank row after loading.
    return enabled({s.cmdNew, s.cmdRename, s.cmdDelete, s.cmdSave}) + QLatin1Char(' ') + enabled({s.txtInstrument});
}
} // namespace

class TestInstrumentScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnceWithTheInstrumentsListed()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        QCOMPARE(mdiMain::instance().mnuInstruments->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(s.subWindow()->pos(), QPoint(0, 0));
        // 317 by 312 pixels.
        QCOMPARE(s.size(), QSize(4755 / 15, 4680 / 15));
        QCOMPARE(s.lblHeader[0]->text(), QStringLiteral("Build Instrument"));
        QCOMPARE(s.lblHint->text(), QStringLiteral("Click on the list above to select an instrument for RENAME or DELETE."));
        QCOMPARE(s.txtInstrument->maxLength(), 30);

        QTableWidget *grid = s.flxGrdInstrument;
        QCOMPARE(headers(grid), (QStringList{"", "Instrument Name"}));
        QCOMPARE(columnWidths(grid), (QList<int>{6, 283}));
        QCOMPARE(column(grid, 1), (QStringList{"CHEM 1", "HEMA 1", "URINE 1", ""}));
        // One id for each grid row, with 0 for the blank row at the end. Row and id must stay in
        // step, since saving and deleting take the id from here.
        QCOMPARE(s.arrInstrumentId, (QList<int>{3, 7, 9, 0}));
        // Three instruments fill rows 0 to 2, so the blank row is row 3. It is current after
        // loading, which is why New is the one button enabled.
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(states(s), QStringLiteral("1000 0"));
        QCOMPARE(QApplication::focusWidget(), s.cmdNew);

        // Choosing the menu entry again must bring back the same screen without a second read of
        // the list.
        w.open(&mdiMain::mnuInstruments);
        QCOMPARE(frmBuildInstrument::Loaded(), &s);
        QCOMPARE(w.journal.of(kList).size(), 1);
        QVERIFY(w.env.prompts.isEmpty());
    }

    void selectingARowShowsItsNameAndTheBlankRowClears()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        clickRow(s.flxGrdInstrument, 1);
        QCOMPARE(s.intSelected, 1);
        QCOMPARE(s.txtInstrument->text(), QStringLiteral("HEMA 1"));
        QCOMPARE(states(s), QStringLiteral("1110 0"));
        s.cmdNew->click();
        QCOMPARE(states(s), QStringLiteral("1001 1"));
        // Moves the current cell without a click, so the screen has to react to the change of row
        // and not to the mouse alone.
        s.flxGrdInstrument->setCurrentCell(3, 1);  // a keyboard move to the blank row
        QCOMPARE(s.txtInstrument->text(), QString());
        QCOMPARE(states(s), QStringLiteral("1000 1"));  // the box keeps its state
        // The blank row leaves the index at 1, the last row that held an instrument.
        QCOMPARE(s.intSelected, 1);
    }

    // A new instrument carries the id at the selected index: the first row's right after loading.
    // Its name is saved as typed: case and blanks stay, and blanks alone pass the check.
    void aNewInstrumentIsSavedAsTyped()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        s.cmdNew->click();
        QVERIFY(s.bolNewRecord);
        QCOMPARE(QApplication::focusWidget(), s.txtInstrument);
        QTest::keyClicks(s.txtInstrument, QStringLiteral(" coag 2 "));
        s.cmdSave->click();
        // Nothing was selected, so the index is 0 and the id sent is that of CHEM 1, 3. The stored
        // rows below show that the database gives the new instrument an id of its own.
        QCOMPARE(w.calls(kBuild), (QStringList{"0,3, coag 2 "}));
        QCOMPARE(w.prompts(), (QStringList{box("Save Instrument", kQuestion, "Save new instrument [ coag 2 ]?"),
                                           box("Save Instrument", kInformation, "New instrument [ coag 2 ] has been saved!")}));
        // The sequence was set to 20 as already used, so the next id is 21.
        QCOMPARE(w.stored(kStored), QStringLiteral("3=CHEM 1,7=HEMA 1,9=URINE 1,21= coag 2 "));
        // The leading blank sorts the new name first, so element 0 of the id list becomes 21. The
        // second save below sends that id.
        QCOMPARE(column(s.flxGrdInstrument, 1), (QStringList{" coag 2 ", "CHEM 1", "HEMA 1", "URINE 1", ""}));
        QCOMPARE(s.flxGrdInstrument->currentRow(), 4);
        QCOMPARE(s.txtInstrument->text(), QString());
        QCOMPARE(states(s), QStringLiteral("1000 0"));

        // After the reload the index still names element 0, now another instrument.
        s.cmdNew->click();
        // Three blanks are not an empty name, so this save reaches the database.
        QTest::keyClicks(s.txtInstrument, QStringLiteral("   "));
        s.cmdSave->click();
        QCOMPARE(w.calls(kBuild).value(1), QStringLiteral("0,21,   "));
        QCOMPARE(w.stored("SELECT count(*) FROM laboratory.tblabinstrument WHERE InstrumentName = '   '"),
                 QStringLiteral("1"));
    }

    void anEmptyListStillTakesANewInstrument()
    {
        // Without rows the grid holds just the blank row, and clicking it must enable nothing
        // beyond New.
        World w(nullptr);
        frmBuildInstrument &s = open(w);
        QCOMPARE(s.flxGrdInstrument->rowCount(), 1);
        clickRow(s.flxGrdInstrument, 0);
        QCOMPARE(states(s), QStringLiteral("1000 0"));
        s.cmdNew->click();
        QTest::keyClicks(s.txtInstrument, QStringLiteral("CHEM 1"));
        s.cmdSave->click();
        // No row to take an id from: 0 is sent.
        QCOMPARE(w.calls(kBuild), (QStringList{"0,0,CHEM 1"}));
        QCOMPARE(column(s.flxGrdInstrument, 1), (QStringList{"CHEM 1", ""}));
    }

    void saveRefusesAnEmptyName_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new") << true << "Save Instrument";
        QTest::newRow("rename") << false << "Rename Instrument";
    }
    void saveRefusesAnEmptyName()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, caption);
        World w(kRows);
        frmBuildInstrument &s = open(w);
        // Rename is enabled only with an instrument selected, so a row is clicked first for both
        // cases.
        clickRow(s.flxGrdInstrument, 0);
        (isNew ? s.cmdNew : s.cmdRename)->click();
        // After Rename the box holds the listed name, which would pass the check; it has to be
        // emptied by hand.
        s.txtInstrument->clear();
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box(qPrintable(caption), kExclamation, "Fill-up [Instrument Name] before saving!")}));
        QVERIFY(w.calls(kBuild).isEmpty());
        // The refusal leaves the screen in its typing state, so the name can be filled in and
        // saved again.
        QCOMPARE(states(s), QStringLiteral("1001 1"));
        QCOMPARE(QApplication::focusWidget(), s.txtInstrument);
    }

    void aRenameConfirmsWithTheListedName()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        clickRow(s.flxGrdInstrument, 1);
        s.cmdRename->click();
        QVERIFY(!s.bolNewRecord);
        QCOMPARE(s.txtInstrument->text(), QStringLiteral("HEMA 1"));
        QCOMPARE(states(s), QStringLiteral("1001 1"));
        s.txtInstrument->setText(QStringLiteral("hema 2 "));

        // The No is used up by the first save: nothing is sent and the typed name stays. The
        // second save has no answer queued and goes through.
        w.env.answer(platform::vbNo);
        s.cmdSave->click();
        QVERIFY(w.calls(kBuild).isEmpty());
        QCOMPARE(s.txtInstrument->text(), QStringLiteral("hema 2 "));

        s.cmdSave->click();
        QCOMPARE(w.calls(kBuild), (QStringList{"1,7,hema 2 "}));
        // Asked twice, once for each save. The old name comes from the list and the new one from
        // the box, trailing blank included.
        const QString question = box("Rename Instrument", kQuestion, "Rename instrument [HEMA 1] to [hema 2 ]?");
        QCOMPARE(w.prompts(), (QStringList{question, question,
                                           box("Rename Instrument", kInformation, "Instrument has been renamed!")}));
        QCOMPARE(w.stored(kStored), QStringLiteral("3=CHEM 1,7=hema 2 ,9=URINE 1"));
        QCOMPARE(states(s), QStringLiteral("1000 0"));
    }

    void aDeleteSendsTheIdAndTheName()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        clickRow(s.flxGrdInstrument, 2);
        w.env.answer(platform::vbNo);
        s.cmdDelete->click();
        QVERIFY(w.calls(kDelete).isEmpty());
        s.cmdDelete->click();
        QCOMPARE(w.calls(kDelete), (QStringList{"2,9,URINE 1"}));
        // Skips the question that was answered with No; the second question and the announcement
        // remain.
        QCOMPARE(w.prompts().mid(1),
                 (QStringList{box("Delete Instrument", kQuestion, "Are you sure you want to delete Instrument [URINE 1]?"),
                              box("Delete Instrument", kInformation, "Instrument [URINE 1] has been deleted!")}));
        QCOMPARE(w.stored(kStored), QStringLiteral("3=CHEM 1,7=HEMA 1"));
        // Two instruments are left, so the blank row has moved up to row 2.
        QCOMPARE(s.flxGrdInstrument->currentRow(), 2);
        QCOMPARE(s.txtInstrument->text(), QString());
        // Compares the four buttons alone; the state of the name box is not part of this check.
        QCOMPARE(states(s).left(4), QStringLiteral("1000"));
    }

    // Writes the database refuses are reported, never announced as done.
    void refusedWritesAreReportedNotAnnounced()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        // Reads the list afresh at each use. With no box recorded, value() returns a default one
        // instead of reading out of range.
        const auto lastBox = [&w] { return w.env.prompts.value(w.env.prompts.size() - 1); };

        // An instrument a code still uses.
        clickRow(s.flxGrdInstrument, 1);
        // HEMA 1 has id 7, which the code WBC refers to. The question counts as the first box and
        // the refusal as the second.
        s.cmdDelete->click();
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(lastBox().buttons, kCritical);
        QCOMPARE(lastBox().title, QStringLiteral("Delete Instrument"));
        QVERIFY2(lastBox().prompt.contains(QLatin1String("Instrument [HEMA 1] is still used")), qPrintable(lastBox().prompt));
        QVERIFY(logText().contains(QLatin1String("is still used")));
        QCOMPARE(w.stored(kStored), QStringLiteral("3=CHEM 1,7=HEMA 1,9=URINE 1"));

        // Deleted meanwhile by someone else: the delete and the rename find nothing.
        clickRow(s.flxGrdInstrument, 2);
        // Removed directly in the database after the click, so the grid still shows the row and
        // the screen still holds id 9.
        w.db.exec(QStringLiteral("DELETE FROM laboratory.tblabinstrument WHERE InstrumentId = 9"));
        s.cmdDelete->click();
        QCOMPARE(w.env.prompts.size(), 4);
        QCOMPARE(lastBox().buttons, kCritical);
        QVERIFY(lastBox().prompt.contains(QLatin1String("Instrument [URINE 1] does not exist!")));

        // The refused delete left the row selected, so Rename can be used on the same instrument.
        s.cmdRename->click();
        s.txtInstrument->setText(QStringLiteral("URINE 2"));
        s.cmdSave->click();
        QCOMPARE(w.env.prompts.size(), 6);
        QCOMPARE(lastBox().buttons, kCritical);
        QCOMPARE(lastBox().title, QStringLiteral("Rename Instrument"));
        // The rename is refused by id, whereas the delete above was refused by name.
        QVERIFY(lastBox().prompt.contains(QLatin1String("Instrument 9 does not exist!")));
        // What was typed stays, to be saved again.
        QCOMPARE(s.txtInstrument->text(), QStringLiteral("URINE 2"));
        QCOMPARE(states(s), QStringLiteral("1001 1"));
    }

    // Becoming the active child again drops an unsaved rename and returns to the current row.
    void activationDropsAnUnsavedRename()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        clickRow(s.flxGrdInstrument, 0);
        s.cmdRename->click();
        s.txtInstrument->setText(QStringLiteral("UNSAVED"));
        QMdiArea *area = mdiMain::instance().mdiArea();
        // Activation changes only if another window takes it first, so an empty one is added. The
        // area becomes its owner.
        auto *other = area->addSubWindow(new QWidget);
        other->show();
        // Any value but 0 would serve; it shows below that activation sets the state back to 0.
        intCloseState = 2;
        area->setActiveSubWindow(other);
        area->setActiveSubWindow(s.subWindow());
        // The name comes back from row 0, which is still current, and the typed text is lost.
        QCOMPARE(s.txtInstrument->text(), QStringLiteral("CHEM 1"));
        QCOMPARE(states(s), QStringLiteral("1110 0"));
        QCOMPARE(intCloseState, qint16(0));
        QCOMPARE(QApplication::focusWidget(), s.cmdNew);
    }

    void enterMovesOn()
    {
        World w(kRows);
        frmBuildInstrument &s = open(w);
        s.cmdNew->click();
        QTest::keyClick(s.txtInstrument, Qt::Key_Return);
        // Keeps processing events until the focus has moved or the time is up, so a move that
        // comes after the key event still counts.
        QTRY_COMPARE(QApplication::focusWidget(), s.cmdNew);
        s.flxGrdInstrument->setFocus();
        QTest::keyClick(s.flxGrdInstrument, Qt::Key_Return);
        // New was clicked above, so the name box is enabled; a disabled one could not take the
        // focus.
        QTRY_COMPARE(QApplication::focusWidget(), s.txtInstrument);
    }
};

QTEST_MAIN(TestInstrumentScreen)
#include "tst_instrument.moc"

/*
 * Drives the instrument code screen, where each code belongs to one instrument, and checks it from
 * opening to refused writes. A CodeWorld inserts instruments and, unless told otherwise, codes
 * before the screen is opened by its menu entry. The tests then select rows, fill the code box and
 * the instrument list and compare the fields, button states, procedure calls, boxes and stored
 * rows. The selected row's code stays in strCode and goes along with a save as the previous code.
 * The grid is read again after a successful write, the instrument list only at load.
 */
#include "LogText.h"
#include "ScreenWorld.h"

#include "refdata/frmBuildInstrumentCode.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// New, edit and delete share this procedure, with 0, 1 or 2 first. A save adds the code, the
// instrument id and the previous code; a delete adds the code alone.
const QString kBuild = QStringLiteral("Laboratory..Lab_Barcode_BuildLabInstrumentCode");
const QString kCodes = QStringLiteral("Laboratory..Lab_Barcode_GetLabInstrumentCodes");
const QString kInstruments = QStringLiteral("Laboratory..Lab_Barcode_GetInstruments");

// Instruments by name: CHEM 1 (id 3), HEMA 1 (id 7), URINE 1 (id 40000, beyond 16 bits). Codes by
// instrument and code: GLU1 (CHEM 1), RBC and WBC (HEMA 1), SG (URINE 1).
const char *const kInstrumentRows = R"sql(
INSERT INTO laboratory.tblabinstrument (InstrumentId, InstrumentName) VALUES (7, 'HEMA 1'), (3, 'CHEM 1'), (40000, 'URINE 1');
SELECT setval(pg_get_serial_sequence('laboratory.tblabinstrument', 'instrumentid'), 40000);
)sql";
// Kept apart from the instruments so that a world can start without codes. They are inserted out
// of order, which lets the tests see the sorting of the grid.
const char *const kCodeRows = R"sql(
INSERT INTO laboratory.tblabinstrumentcode (Code, InstrumentId) VALUES ('WBC', 7), ('GLU1', 3), ('RBC', 7), ('SG', 40000);
)sql";

// Joins the codes into one string ordered by code, such as "GLU1=3,RBC=7", so one comparison shows
// any row added, changed or lost.
const char *const kStored =
    "SELECT string_agg(Code || '=' || InstrumentId, ',' ORDER BY Code) FROM laboratory.tblabinstrumentcode";

using World = ScreenWorld<frmBuildInstrumentCode>;

// The base inserts the instruments first and the codes follow, both before open(), because the
// screen reads its lists while it loads.
struct CodeWorld : World {
    explicit CodeWorld(bool withCodes = true) : World(kInstrumentRows)
    {
        if (withCodes)
            db.exec(QString::fromLatin1(kCodeRows));
    }
    frmBuildInstrumentCode &open() { return World::open(&mdiMain::mnuCodes); }
};

// Buttons New, Edit, Delete, Save, then the code box and the instrument list.
QString states(const frmBuildInstrumentCode &s)
{
    // The two digits after the blank are the code box and the instrument list: "1001 11" is New or
    // Edit under way, "1110 00" a selected row.
    return enabled({s.cmdNew, s.cmdEdit, s.cmdDelete, s.cmdSave}) + QLatin1Char(' ') + enabled({s.txtCode, s.cboInstrument});
}

// Shows "SG/URINE 1" for a filled pair and "/" when both are empty. The code is not trimmed, so
// typed blanks stay visible.
QString fields(const frmBuildInstrumentCode &s)
{
    return s.txtCode->text() + QLatin1Char('/') + s.cboInstrument->currentText();
}
} // namespace

class TestInstrumentCodeScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnceWithTheCodesAndTheInstruments()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        QCOMPARE(mdiMain::instance().mnuCodes->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(s.subWindow()->pos(), QPoint(0, 0));
        // 317 by 340 pixels.
        QCOMPARE(s.size(), QSize(4755 / 15, 5100 / 15));
        QCOMPARE(s.lblHeader[0]->text(), QStringLiteral("Build Instrument Code"));
        QCOMPARE(s.lblHint->text(), QStringLiteral("Click on the list above to select an instrument code for EDIT or DELETE."));

        QTableWidget *grid = s.flxGrdInstrument;
        QCOMPARE(headers(grid), (QStringList{"", "Code", "Instrument"}));
        QCOMPARE(columnWidths(grid), (QList<int>{6, 53, 230}));
        // Sorted by instrument name and then by code: RBC comes before WBC within HEMA 1, and SG
        // of URINE 1 comes last.
        QCOMPARE(column(grid, 1), (QStringList{"GLU1", "RBC", "WBC", "SG", ""}));
        QCOMPARE(column(grid, 2), (QStringList{"CHEM 1", "HEMA 1", "HEMA 1", "URINE 1", ""}));
        // Holds the instrument id of each grid row, so 7 appears twice, and 0 for the blank row.
        QCOMPARE(s.arrRowId, (QList<int>{3, 7, 7, 40000, 0}));
        QCOMPARE(grid->currentRow(), 4);
        QCOMPARE(items(s.cboInstrument), (QStringList{"", "CHEM 1", "HEMA 1", "URINE 1"}));
        // This list has no entry for the blank item at the top, so item 2, HEMA 1, has its id at
        // index 1, which is 7. The 0 stands at the end.
        QCOMPARE(s.arrInstrumentId, (QList<int>{3, 7, 40000, 0}));
        QCOMPARE(fields(s), QStringLiteral("/"));
        QCOMPARE(states(s), QStringLiteral("1000 00"));
        QCOMPARE(QApplication::focusWidget(), s.cmdNew);

        // The second opening must return the same screen and read neither list again.
        w.open();
        QCOMPARE(frmBuildInstrumentCode::Loaded(), &s);
        QCOMPARE(w.journal.of(kCodes).size(), 1);
        QCOMPARE(w.journal.of(kInstruments).size(), 1);
        QVERIFY(w.env.prompts.isEmpty());
    }

    void selectingARowShowsItsCodeAndInstrument()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        clickRow(s.flxGrdInstrument, 3);
        QCOMPARE(fields(s), QStringLiteral("SG/URINE 1"));  // an id beyond 16 bits still finds its instrument
        QCOMPARE(states(s), QStringLiteral("1110 00"));
        s.flxGrdInstrument->setCurrentCell(1, 1);  // a keyboard move
        QCOMPARE(fields(s), QStringLiteral("RBC/HEMA 1"));
        // These three fields follow the selected row. A later save takes the previous code from
        // strCode.
        QCOMPARE(s.strCode, QStringLiteral("RBC"));
        QCOMPARE(s.strInstrument, QStringLiteral("HEMA 1"));
        QCOMPARE(s.intInstrumentId, 7);
        s.cmdNew->click();
        QCOMPARE(fields(s), QStringLiteral("/"));
        QCOMPARE(states(s), QStringLiteral("1001 11"));
        QCOMPARE(QApplication::focusWidget(), s.txtCode);
        // A row with a code disables the inputs New had opened, while the blank row leaves them as
        // they are. Hence row 0 is clicked before the blank row 4.
        clickRow(s.flxGrdInstrument, 0);
        clickRow(s.flxGrdInstrument, 4);
        QCOMPARE(fields(s), QStringLiteral("/"));
        QCOMPARE(states(s), QStringLiteral("1000 00"));  // the inputs stay as the data row left them
    }

    // With no codes the grid has only the blank row, and a new code is saved trimmed, in the case
    // it was typed, with an empty previous code.
    void aNewCodeIsSavedTrimmed()
    {
        CodeWorld w(false);
        frmBuildInstrumentCode &s = w.open();
        QCOMPARE(s.flxGrdInstrument->rowCount(), 1);
        clickRow(s.flxGrdInstrument, 0);
        QCOMPARE(states(s), QStringLiteral("1000 00"));
        s.cmdNew->click();
        QVERIFY(s.bolNewRecord);
        // The blanks at both ends are typed to be trimmed; the lower case must survive.
        QTest::keyClicks(s.txtCode, QStringLiteral("  plt-a "));
        // Item 2 is HEMA 1, sent as id 7.
        s.cboInstrument->setCurrentIndex(2);
        s.cmdSave->click();
        // The comma at the end stands before an empty previous code, since no row was selected.
        QCOMPARE(w.calls(kBuild), (QStringList{"0,plt-a,7,"}));
        QCOMPARE(w.prompts(),
                 (QStringList{box("Save Instrument Code", kQuestion, "Save new instrument code [plt-a-HEMA 1]?"),
                              box("Save Instrument", kInformation, "New instrument [plt-a] has been saved!")}));
        QCOMPARE(w.stored(kStored), QStringLiteral("plt-a=7"));
        QCOMPARE(column(s.flxGrdInstrument, 1), (QStringList{"plt-a", ""}));
        // One code fills row 0, so the blank row is row 1.
        QCOMPARE(s.flxGrdInstrument->currentRow(), 1);
        QCOMPARE(fields(s), QStringLiteral("/"));
        QCOMPARE(states(s), QStringLiteral("1000 00"));
    }

    void aNewCodeCarriesTheCodeLastSelected()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        // Selecting WBC sets the previous code. New empties the visible fields but keeps it, so
        // the call below ends in WBC.
        clickRow(s.flxGrdInstrument, 2);
        s.cmdNew->click();
        s.txtCode->setText(QStringLiteral("HGB"));
        s.cboInstrument->setCurrentIndex(3);
        s.cmdSave->click();
        QCOMPARE(w.calls(kBuild), (QStringList{"0,HGB,40000,WBC"}));
        // HGB is added and WBC stays as it was: with 0 as the first argument, the previous code
        // changes no row.
        QCOMPARE(w.stored(kStored), QStringLiteral("GLU1=3,HGB=40000,RBC=7,SG=40000,WBC=7"));
    }

    void anEditThatChangesTheInstrumentNamesThePreviousCode()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        clickRow(s.flxGrdInstrument, 1);
        s.cmdEdit->click();
        QVERIFY(!s.bolNewRecord);
        QCOMPARE(fields(s), QStringLiteral("RBC/HEMA 1"));
        QCOMPARE(states(s), QStringLiteral("1001 11"));
        // The leading blank stays in the box after the No but appears neither in the call nor in
        // the question.
        s.txtCode->setText(QStringLiteral(" Rbc2"));
        s.cboInstrument->setCurrentIndex(3);

        // Answers the first question only. That save sends nothing; the second one, with no answer
        // queued, goes through.
        w.env.answer(platform::vbNo);
        s.cmdSave->click();
        QVERIFY(w.calls(kBuild).isEmpty());
        QCOMPARE(fields(s), QStringLiteral(" Rbc2/URINE 1"));

        s.cmdSave->click();
        QCOMPARE(w.calls(kBuild), (QStringList{"1,Rbc2,40000,RBC"}));
        const QString question = box("Edit Instrument Code", kQuestion, "Edit instrument code [RBC-HEMA 1] to [Rbc2-URINE 1]?");
        QCOMPARE(w.prompts(), (QStringList{question, question,
                                           box("Rename Instrument", kInformation, "Instrument has been renamed!")}));
        // RBC has become Rbc2, and the number of rows is the same. Its new instrument already has
        // SG, so one instrument may carry several codes.
        QCOMPARE(w.stored(kStored), QStringLiteral("GLU1=3,Rbc2=40000,SG=40000,WBC=7"));
        QCOMPARE(states(s), QStringLiteral("1000 00"));
    }

    void saveRefusesWhatIsMissing_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("instrument");
        QTest::addColumn<QString>("caption");
        // Three blanks count as no code, because the code is trimmed before the check. The
        // instrument is chosen here, so the code alone causes the refusal.
        QTest::newRow("new without code") << true << "   " << 1 << "Save Instrument";
        // Item 0 is the blank one at the top of the list, so here the instrument alone causes the
        // refusal.
        QTest::newRow("new on the blank instrument") << true << "X" << 0 << "Save Instrument";
        QTest::newRow("edit without code") << false << "" << 2 << "Edit Instrument";
        QTest::newRow("edit on the blank instrument") << false << "RBC" << 0 << "Edit Instrument";
    }
    void saveRefusesWhatIsMissing()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, code);
        QFETCH(int, instrument);
        QFETCH(QString, caption);
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        // Edit is enabled only with a code selected, so the row is clicked before either button.
        clickRow(s.flxGrdInstrument, 1);
        (isNew ? s.cmdNew : s.cmdEdit)->click();
        // Set after the button, because New empties both inputs and Edit leaves the values of the
        // selected row in them.
        s.txtCode->setText(code);
        s.cboInstrument->setCurrentIndex(instrument);
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box(qPrintable(caption), kExclamation, "Fill-up entries before saving!")}));
        QVERIFY(w.calls(kBuild).isEmpty());
        // The text stays exactly as typed, blanks included.
        QCOMPARE(s.txtCode->text(), code);
        QCOMPARE(states(s), QStringLiteral("1001 11"));
        // The focus goes to the code box even when the instrument is what is lacking.
        QCOMPARE(QApplication::focusWidget(), s.txtCode);
    }

    void aDeleteSendsTheCodeAlone()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        clickRow(s.flxGrdInstrument, 3);
        w.env.answer(platform::vbNo);
        s.cmdDelete->click();
        QVERIFY(w.calls(kBuild).isEmpty());
        s.cmdDelete->click();
        QCOMPARE(w.calls(kBuild), (QStringList{"2,SG"}));
        // Leaves out the first question, which was answered with No.
        QCOMPARE(w.prompts().mid(1),
                 (QStringList{box("Delete Instrument", kQuestion, "Are you sure you want to delete instrument code [SG-URINE 1]?"),
                              box("Delete Instrument", kInformation, "Instrument [SG] has been deleted!")}));
        QCOMPARE(w.stored(kStored), QStringLiteral("GLU1=3,RBC=7,WBC=7"));
        // Three codes are left, so the blank row is now row 3.
        QCOMPARE(s.flxGrdInstrument->currentRow(), 3);
        QCOMPARE(fields(s), QStringLiteral("/"));
        QCOMPARE(states(s).left(4), QStringLiteral("1000"));
    }

    // The instrument list is read once, at load: a code of an instrument added since shows the blank
    // item, and cannot be saved until an instrument is chosen.
    void aCodeOfAnInstrumentNotListedLeavesTheListBlank()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        // Added after the screen has loaded, so neither the grid nor the instrument list knows
        // these rows yet.
        w.db.exec(QStringLiteral("INSERT INTO laboratory.tblabinstrument VALUES (50, 'BLOOD GAS');"
                                 "INSERT INTO laboratory.tblabinstrumentcode VALUES ('PH', 50)"));
        clickRow(s.flxGrdInstrument, 0);
        s.cmdDelete->click();  // reloads the grid
        // GLU1 is gone, and PH comes first because BLOOD GAS sorts before CHEM 1.
        QCOMPARE(column(s.flxGrdInstrument, 1), (QStringList{"PH", "RBC", "WBC", "SG", ""}));
        // The blank item and the three instruments read at load; BLOOD GAS is not among them.
        QCOMPARE(s.cboInstrument->count(), 4);
        clickRow(s.flxGrdInstrument, 0);
        QCOMPARE(fields(s), QStringLiteral("PH/"));
        // Drops the boxes of the delete, so that the refusal below is compared alone.
        w.env.prompts.clear();
        s.cmdEdit->click();
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Edit Instrument", kExclamation, "Fill-up entries before saving!")}));
        // Still the one read from loading: neither the reload of the grid nor the edit asks for
        // the instruments again.
        QCOMPARE(w.journal.of(kInstruments).size(), 1);
    }

    // Writes the database refuses are reported, never announced as done; what was typed stays.
    void refusedWritesAreReportedNotAnnounced()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        // With no box recorded, value() returns a default one instead of reading out of range.
        const auto lastBox = [&w] { return w.env.prompts.value(w.env.prompts.size() - 1); };
        s.cmdNew->click();
        // WBC belongs to HEMA 1 and is now entered for CHEM 1. The refusal shows that a code must
        // be unique over all instruments, not within one.
        s.txtCode->setText(QStringLiteral("WBC"));
        s.cboInstrument->setCurrentIndex(1);
        s.cmdSave->click();
        // The question and then the refusal; each refused write in this test adds two boxes.
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(lastBox().buttons, kCritical);
        QCOMPARE(lastBox().title, QStringLiteral("Save Instrument Code"));
        QVERIFY2(lastBox().prompt.contains(QLatin1String("Instrument code [WBC] already exists!")), qPrintable(lastBox().prompt));
        QVERIFY(logText().contains(QLatin1String("already exists!")));
        QCOMPARE(fields(s), QStringLiteral("WBC/CHEM 1"));
        QCOMPARE(states(s), QStringLiteral("1001 11"));

        // Deleted meanwhile by someone else: the edit and the delete find nothing.
        clickRow(s.flxGrdInstrument, 0);
        // Removed after the row was selected, so the screen still shows GLU1 and offers Edit and
        // Delete for it.
        w.db.exec(QStringLiteral("DELETE FROM laboratory.tblabinstrumentcode WHERE Code = 'GLU1'"));
        s.cmdEdit->click();
        s.cmdSave->click();
        QCOMPARE(w.env.prompts.size(), 4);
        QCOMPARE(lastBox().buttons, kCritical);
        QVERIFY(lastBox().prompt.contains(QLatin1String("Instrument code [GLU1] does not exist!")));
        // The refused edit did not reload the grid, so GLU1 is still in row 0. Clicking it ends
        // the edit and enables Delete again.
        clickRow(s.flxGrdInstrument, 0);
        s.cmdDelete->click();
        QCOMPARE(w.env.prompts.size(), 6);
        QCOMPARE(lastBox().buttons, kCritical);
        QCOMPARE(lastBox().title, QStringLiteral("Delete Instrument"));
        QVERIFY(lastBox().prompt.contains(QLatin1String("Instrument code [GLU1] does not exist!")));
    }

    void aScreenWhoseListsCannotBeReadStillOpens()
    {
        CodeWorld w;
        // Closed before the screen opens, so the reads at load fail.
        w.connection.Close();
        frmBuildInstrumentCode &s = w.open();
        // At least one box: how many the failed reads raise is left open, and only the first is
        // checked.
        QVERIFY(w.env.prompts.size() >= 1);
        QCOMPARE(w.env.prompts[0].title, QStringLiteral("Build Instrument Code"));
        QCOMPARE(w.env.prompts[0].buttons, kCritical);
        // The blank row and the headers do not depend on the database.
        QCOMPARE(s.flxGrdInstrument->rowCount(), 1);
        QCOMPARE(headers(s.flxGrdInstrument), (QStringList{"", "Code", "Instrument"}));
        QCOMPARE(states(s), QStringLiteral("1000 00"));
        // Nothing to choose: Save refuses.
        s.cmdNew->click();
        s.txtCode->setText(QStringLiteral("X"));
        // Drops the boxes from loading, so that only the one raised by Save is compared.
        w.env.prompts.clear();
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Save Instrument", kExclamation, "Fill-up entries before saving!")}));
    }

    void activationDropsAnUnsavedEdit()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        clickRow(s.flxGrdInstrument, 2);
        s.cmdEdit->click();
        s.txtCode->setText(QStringLiteral("UNSAVED"));
        s.cboInstrument->setCurrentIndex(1);
        QMdiArea *area = mdiMain::instance().mdiArea();
        auto *other = area->addSubWindow(new QWidget);
        other->show();
        // Set to a value other than 0, to show below that activation resets it.
        intCloseState = 1;
        area->setActiveSubWindow(other);
        area->setActiveSubWindow(s.subWindow());
        // Both the code and the instrument return to those of row 2, which is still current.
        QCOMPARE(fields(s), QStringLiteral("WBC/HEMA 1"));
        QCOMPARE(states(s), QStringLiteral("1110 00"));
        QCOMPARE(intCloseState, qint16(0));
        QCOMPARE(QApplication::focusWidget(), s.cmdNew);
    }

    void enterMovesOn()
    {
        CodeWorld w;
        frmBuildInstrumentCode &s = w.open();
        s.cmdNew->click();
        QTest::keyClick(s.txtCode, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), s.cboInstrument);
        s.flxGrdInstrument->setFocus();
        // Key_Enter is the key on the number pad; it must move the focus just as Key_Return does.
        QTest::keyClick(s.flxGrdInstrument, Qt::Key_Enter);
        // The code box can take the focus because New enabled it above.
        QTRY_COMPARE(QApplication::focusWidget(), s.txtCode);
    }
};

QTEST_MAIN(TestInstrumentCodeScreen)
#include "tst_instrumentcode.moc"

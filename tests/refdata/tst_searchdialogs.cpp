/*
 * Drives two modal search dialogs from the outside, as their callers do. The search text and mode
 * go into globals, ShowModal runs the dialog, and the pick comes back in strPicked globals with
 * bolPicked as the flag. ShowModal returns only after the dialog has gone, so a WhileShown object
 * has to exist before the search starts; its callback works on the open dialog and Ran() tells
 * whether there was one. World supplies the rows, the journal of procedure calls and the recorded
 * prompts, and has to be built first because it also resets the globals.
 */
#include "RefdataWorld.h"
#include "SearchDriver.h"

#include "refdata/SearchHandOver.h"
#include "refdata/frmSearchExam.h"
#include "refdata/frmSearchSpecimen.h"

#include "platform/Error.h"
#include "platform/Prompt.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// The mode chooses between the first two names: 0 expects SearchExams, 1 expects SearchExamsRR.
// The journal records the name as called, so the spelling here has to match exactly.
const QString kSearchExams = QStringLiteral("Laboratory..Lab_Barcode_SearchExams");
const QString kSearchExamsRR = QStringLiteral("Laboratory..Lab_Barcode_SearchExamsRR");
const QString kSearchSpecimen = QStringLiteral("Laboratory..Lab_Barcode_SearchSpecimen");

// GTT is a profile; PCT has no section; A_B, PCT and ONF hold the characters an operator could
// type meaning a pattern or a quote. FBS is done on three specimens, CBC on none.
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('01', 'HEMATOLOGY'), ('02', 'CHEMISTRY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, IsProfile) VALUES
  ('CBC', 'COMPLETE BLOOD COUNT', '01', 0), ('FBS', 'GLUCOSE (FBS)', '02', 0), ('GTT', 'GLUCOSE TOLERANCE', '02', 1),
  ('PCT', 'SATURATION 100%', NULL, 0), ('A_B', 'ALBUMIN BETA', '02', 0), ('ONF', 'O''NEIL FACTOR', '02', 0);
INSERT INTO laboratory.tblabspecimen (SpecimenId, Specimen) VALUES
  ('1', 'WHOLE BLOOD'), ('2', 'SERUM'), ('3', 'PLASMA');
INSERT INTO laboratory.tblabexamspecimen (ItemID, SpecimenId, BarcodeID) VALUES
  ('FBS', '3', '4'), ('FBS', '2', '2'), ('FBS', '1', '1');
)sql";

// What an earlier pick left behind, in a world with the rows above.
struct World : RefdataWorld {
    // The pick globals outlive a test, so each World sets them again. The OLD- values are markers:
    // a search that writes nothing leaves them standing, while one that clears the values would
    // turn OLD-SEC into an empty text.
    World() : RefdataWorld(kRows)
    {
        strPickedSection = QStringLiteral("OLD-SEC");
        strPickedExamCode = strPickedExamName = QString();
        strPickedBarcodeId = QStringLiteral("OLD-BC");
        strPickedSpecimenId = strPickedSpecimen = QString();
        bolPicked = false;
    }
};

// Joining keeps empty parts, so the number of slashes is fixed. An untouched pick reads OLD-SEC//
// and a pick of three empty values reads //, which keeps the two cases apart.
QString examPick() { return QStringList{strPickedSection, strPickedExamCode, strPickedExamName}.join(QLatin1Char('/')); }
QString specimenPick()
{
    return QStringList{strPickedBarcodeId, strPickedSpecimenId, strPickedSpecimen}.join(QLatin1Char('/'));
}

// Blocks until the dialog is closed. The globals must be set before ShowModal, which takes no
// search arguments of its own.
void searchExams(const QString &text, int mode)
{
    strSearchText = text;
    intSearchMode = static_cast<qint16>(mode);
    frmSearchExam::ShowModal(nullptr);
}

// Here strSearchText carries the examination code and strSpecimenText the text to look for. The
// procedure receives them after the mode, so code FBS with an empty text in mode 0 arrives as 0,
// FBS and an empty value.
void searchSpecimens(const QString &code, const QString &text, int mode)
{
    strSearchText = code;
    strSpecimenText = text;
    intSearchMode = static_cast<qint16>(mode);
    frmSearchSpecimen::ShowModal(nullptr);
}
} // namespace

class TestSearchDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The operator's text reaches the database as one bound value and is matched as it stands:
    // "%" and "_" are plain characters, not patterns, and a quote is a quote.
    void theExaminationSearchListsWhatTheProcedureReturns_data()
    {
        // In codes and sections the last empty entry stands for the blank row that the grid keeps
        // below the rows found.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("sections");
        // GLU is in the names of both FBS and GTT. Mode 0 lists both; the next case runs mode 1
        // with the same text and loses GTT, which is the profile.
        QTest::newRow("every examination") << "GLU" << 0 << kSearchExams << QStringList{"FBS", "GTT", ""}
                                           << QStringList{"02", "02", ""};
        QTest::newRow("no profiles") << "GLU" << 1 << kSearchExamsRR << QStringList{"FBS", ""} << QStringList{"02", ""};
        // Taken as a pattern this text would match all six examinations. Only PCT has the
        // character in its name, and its NULL section shows as an empty text.
        QTest::newRow("percent") << "%" << 0 << kSearchExams << QStringList{"PCT", ""} << QStringList{"", ""};
        // The underscore of A_B is in its code and not in its name ALBUMIN BETA, so this case also
        // needs the search to look at codes.
        QTest::newRow("underscore") << "_" << 1 << kSearchExamsRR << QStringList{"A_B", ""} << QStringList{"02", ""};
        QTest::newRow("quote") << "O'N" << 0 << kSearchExams << QStringList{"ONF", ""} << QStringList{"02", ""};
    }
    void theExaminationSearchListsWhatTheProcedureReturns()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, procedure);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, sections);
        World w;
        // A QCOMPARE that fails in here returns from the lambda only. The failure is still
        // recorded, but the lines after searchExams run all the same.
        WhileShown<frmSearchExam> inside([&](frmSearchExam &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Laboratory Examinations"));
            QCOMPARE(d.lblHint->text(), QStringLiteral("Double-click on the list below to select examination."));
            // The division gives 425 by 350 pixels.
            QCOMPARE(d.size(), QSize(6375 / 15, 5250 / 15));
            QCOMPARE(headers(d.fgdExamination), (QStringList{"", "Sec.", "Code", "Exam Name"}));
            QCOMPARE(columnWidths(d.fgdExamination), (QList<int>{6, 33, 40, 353}));
            QCOMPARE(column(d.fgdExamination, frmSearchExam::colCode), codes);
            QCOMPARE(column(d.fgdExamination, frmSearchExam::colSection), sections);
            // The first row found is current.
            QCOMPARE(d.fgdExamination->currentRow(), 0);
        });
        searchExams(text, mode);
        // Without this check a dialog that never opened would skip every comparison in the
        // callback, and the test would pass on the journal alone.
        QVERIFY(inside.Ran());
        QCOMPARE(w.journal.calls.size(), 1);
        QCOMPARE(w.journal.calls[0].source, procedure);
        QCOMPARE(w.journal.calls[0].args, QStringList{text});
        // Closed without a pick.
        QVERIFY(!bolPicked);
        // The flag alone would not show a half-made pick, so the three values are compared as
        // well: none of them may have been written.
        QCOMPARE(examPick(), QStringLiteral("OLD-SEC//"));
    }

    void enterPicksTheCurrentRowAndTheBlankRowPicksNothing()
    {
        World w;
        WhileShown<frmSearchExam> enter([](frmSearchExam &d) {
            QTest::keyClick(d.fgdExamination, Qt::Key_Return);  // the first row is current
            // The key press is handled synchronously, so the dialog has to be gone by the time
            // keyClick returns.
            QVERIFY(!d.isVisible());
        });
        // The lower-case text finds the upper-case GLUCOSE names, so matching ignores case.
        searchExams(QStringLiteral("glu"), 0);
        QVERIFY(enter.Ran());
        QVERIFY(bolPicked);
        QCOMPARE(examPick(), QStringLiteral("02/FBS/GLUCOSE (FBS)"));

        // A double click on the blank last row still picks: three empty values.
        bolPicked = false;
        WhileShown<frmSearchExam> blank([](frmSearchExam &d) {
            QTableWidget *grid = d.fgdExamination;
            // The last row is the blank one. visualRect answers in viewport coordinates, which is
            // why the clicks below go to the viewport and not to the grid.
            const QRect cell = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 2));
            // A double click: a click, then the second press arriving as the double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A single click may only move the current row. If it picked, the dialog would already
            // be closed here.
            QVERIFY(d.isVisible());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        });
        searchExams(QStringLiteral("glu"), 0);
        QVERIFY(blank.Ran());
        // The flag was put back to false after the first pick, so a true value here comes from the
        // blank row.
        QVERIFY(bolPicked);
        QCOMPARE(examPick(), QStringLiteral("//"));
        QVERIFY(w.env.prompts.isEmpty());
    }

    void cancelPicksNothing()
    {
        World w;
        WhileShown<frmSearchSpecimen> cancel([](frmSearchSpecimen &d) {
            // Moves to the second row first, so that Cancel is pressed with a real specimen
            // current and still has to ignore it.
            d.fgdSpecimen->setCurrentCell(1, 1);
            d.cmdCancel->click();
        });
        searchSpecimens(QStringLiteral("FBS"), QString(), 0);
        QVERIFY(cancel.Ran());
        QVERIFY(!bolPicked);
        QCOMPARE(specimenPick(), QStringLiteral("OLD-BC//"));
    }

    // Mode 0 lists every row the procedure returns; the empty text lists them all.
    void theSpecimenListShowsEveryRowFound()
    {
        World w;
        WhileShown<frmSearchSpecimen> inside([](frmSearchSpecimen &d) {
            QTableWidget *grid = d.fgdSpecimen;
            QCOMPARE(d.windowTitle(), QStringLiteral("Laboratory Specimens"));
            QCOMPARE(d.lblHint->text(), QStringLiteral("Double-click on the list below to select specimen."));
            QCOMPARE(headers(grid), (QStringList{"", "ID", "Code", "Specimen"}));
            QCOMPARE(columnWidths(grid), (QList<int>{6, 20, 40, 333}));
            // The rows were inserted as 4, 2, 1 and are listed as 1, 2, 4, so the order comes from
            // the search and not from the table.
            QCOMPARE(column(grid, frmSearchSpecimen::colBarcodeId), (QStringList{"1", "2", "4", ""}));
            QCOMPARE(column(grid, frmSearchSpecimen::colSpecimen), (QStringList{"WHOLE BLOOD", "SERUM", "PLASMA", ""}));
            // The two narrow columns are centred vertically, while the specimen name sits at the
            // bottom of its cell.
            QCOMPARE(grid->item(0, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            QCOMPARE(grid->item(0, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            QCOMPARE(grid->item(0, 3)->textAlignment(), int(Qt::AlignLeft | Qt::AlignBottom));
            QCOMPARE(grid->currentRow(), 0);
            // Leaves the first row, so the pick has to come from the current row. Key_Enter is the
            // keypad key; the examination test uses Key_Return, and both have to pick.
            grid->setCurrentCell(2, 3);
            QTest::keyClick(grid, Qt::Key_Enter);
        });
        searchSpecimens(QStringLiteral("FBS"), QString(), 0);
        QVERIFY(inside.Ran());
        QCOMPARE(w.journal.calls[0].source, kSearchSpecimen);
        QCOMPARE(w.journal.calls[0].args, (QStringList{"0", "FBS", ""}));
        QVERIFY(bolPicked);
        // Barcode id 4 belongs to specimen id 3. The two numbers differ on purpose of the
        // comparison: swapped values would read 3/4/PLASMA.
        QCOMPARE(specimenPick(), QStringLiteral("4/3/PLASMA"));
    }

    // Any mode but 0 takes the first row found without showing a list.
    void theExactSpecimenSearchTakesTheFirstRowAtOnce()
    {
        World w;
        // Has no callback; it is here only to notice a dialog that should not appear.
        WhileShown<frmSearchSpecimen> never;
        // The text 3 can only be the specimen id, since the barcode ids of FBS are 1, 2 and 4.
        searchSpecimens(QStringLiteral("FBS"), QStringLiteral("3"), 1);
        QVERIFY(!never.Ran());
        QCOMPARE(w.journal.calls[0].args, (QStringList{"1", "FBS", "3"}));
        QVERIFY(bolPicked);
        QCOMPARE(specimenPick(), QStringLiteral("4/3/PLASMA"));
        QVERIFY(w.env.prompts.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Nothing found: the dialog closes first, then says so; no picked value and not the flag change.
    void aSearchThatFindsNothingClosesAndSaysSo_data()
    {
        // The box texts have the form title, button value and message, parted by bars.
        QTest::addColumn<bool>("specimen");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::newRow("examination") << false << 0 << "NOSUCH" << "Search Examination|48|No examination found!";
        // TOLERANCE is only in the name of GTT, a profile, so mode 1 finds nothing although the
        // row exists.
        QTest::newRow("profile only") << false << 1 << "TOLERANCE" << "Search Examination|48|No examination found!";
        QTest::newRow("specimen list") << true << 0 << "URINE" << "Search Specimen|48|No specimen found!";
        QTest::newRow("specimen exact") << true << 1 << "9" << "Search Specimen|48|No specimen found!";
    }
    void aSearchThatFindsNothingClosesAndSaysSo()
    {
        QFETCH(bool, specimen);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, box);
        World w;
        // Starts as true so that the later check fails if no prompt ever came.
        bool dialogOpenAtTheBox = true;
        // The handler samples the modal widget at the moment of the prompt, which could not be
        // told afterwards. It takes over the recording too, because w.prompts() reads the list it
        // appends to.
        platform::setPromptHandler([&](const platform::PromptRequest &r) {
            w.env.prompts << r;
            const QWidget *modal = QApplication::activeModalWidget();
            dialogOpenAtTheBox = modal && modal->isVisible();
            return int(platform::vbOK);
        });
        strPickedExamCode = strPickedSpecimenId = QString();
        bolPicked = true;  // a pick not yet cleared by the screen stays as it is
        // Watching for SearchDialog lets one watcher serve the examination and the specimen cases.
        WhileShown<SearchDialog> never;
        if (specimen)
            searchSpecimens(QStringLiteral("FBS"), text, mode);
        else
            searchExams(text, mode);
        QVERIFY(!never.Ran());
        QCOMPARE(w.prompts(), QStringList{box});
        QVERIFY(!dialogOpenAtTheBox);
        QVERIFY(bolPicked);
        QCOMPARE(examPick(), QStringLiteral("OLD-SEC//"));
        QCOMPARE(specimenPick(), QStringLiteral("OLD-BC//"));
    }

    // A search the database refuses closes the dialog with nothing picked and reaches the caller,
    // which reports it.
    void aFailingSearchClosesTheDialogAndReachesTheCaller()
    {
        World w;
        // Closed only after World has loaded its rows, so the first thing to fail is the search
        // itself.
        w.connection.Close();
        WhileShown<SearchDialog> never;
        bool thrown = false;
        // The error has to travel out through ShowModal. Catching it here also lets the test go on
        // to check that no modal widget was left behind.
        try {
            searchExams(QStringLiteral("GLU"), 0);
        } catch (const platform::Error &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!never.Ran());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!bolPicked);
        QVERIFY(w.env.prompts.isEmpty());
    }
};

// Supplies main with a QApplication, which widgets need. The moc include must follow the class
// because Q_OBJECT is used in a source file.
QTEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"

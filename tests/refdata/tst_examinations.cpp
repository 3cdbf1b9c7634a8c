#include "LogText.h"
#include "ScreenWorld.h"
#include "SearchDriver.h"

#include "shell/mdiMain.h"
#include "refdata/SearchHandOver.h"
#include "refdata/frmBuildExaminations.h"
#include "refdata/frmSearchExam.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {
const QString kList = QStringLiteral("Laboratory..Lab_Barcode_GetExaminations");
const QString kSave = QStringLiteral("Laboratory..Lab_Barcode_SaveExam");

// GTT is a profile mapped inactive; NOSEC has no section; CBC is mapped for another system.
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('01', 'HEMATOLOGY'), ('02', 'CHEMISTRY');
INSERT INTO laboratory.tblabexam (LabExamID, LabExam, LabSectionID, IsProfile) VALUES
  ('CBC', 'COMPLETE BLOOD COUNT', '01', 0), ('FBS', 'GLUCOSE (FBS)', '02', 0),
  ('GTT', 'GLUCOSE TOLERANCE', '02', 1), ('NOSEC', 'NO SECTION', NULL, 0), ('RBS', 'RANDOM GLUCOSE', '02', 0);
INSERT INTO laboratory.tbLabInstrumentExams (ItemID, InstrumentID, InstrumentExamName, Profile, Active) VALUES
  ('FBS', 'ZEV_LAB', 'GLU', 0, 1), ('GTT', 'ZEV_LAB', 'GTT', 1, 0), ('NOSEC', 'ZEV_LAB', 'NS', 0, 1),
  ('CBC', 'HEMA_LAB', 'CBC', 0, 1);
)sql";

// The screen in a shown main window, over the rows above.
struct World : ScreenWorld<frmBuildExaminations> {
    World() : ScreenWorld(kRows) { strPickedSection = strPickedExamCode = strPickedExamName = QString(); }

    frmBuildExaminations &open() { return ScreenWorld::open(&mdiMain::mnuExams); }

    QStringList listCalls() const { return calls(kList); }
    QStringList saveCalls() const { return calls(kSave); }
    QString stored()
    {
        return ScreenWorld::stored(
            "SELECT string_agg(concat_ws('/', ItemID, InstrumentID, InstrumentExamName, Profile, Active), ',' "
            "ORDER BY InstrumentID, ItemID) FROM laboratory.tbLabInstrumentExams");
    }
};

// Edit and Save, then the inputs LIS ID, Profile, Active and LIS, as "1" and "0".
QString states(const frmBuildExaminations &s)
{
    return enabled({s.cmdEdit, s.cmdSave}) + QLatin1Char(' ') +
           enabled({s.txtLISID, s.chkProfile, s.chkActive, s.txtInstrumentId});
}

// Section/code/LIS ID/name/profile/active/identifier.
QString fields(const frmBuildExaminations &s)
{
    const auto tick = [](const QCheckBox *b) { return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{s.txtSection->text(), s.txtCode->text(), s.txtLISID->text(), s.txtExamName->text(),
                       tick(s.chkProfile), tick(s.chkActive), s.txtInstrumentId->text()}
        .join(QLatin1Char('/'));
}

// The control that has the focus in the screen's window, also while the window is not the
// active one (as right after a modal dialog has closed).
QWidget *focused(const QWidget *screen) { return screen->window()->focusWidget(); }

// Runs the search for the text and picks the first examination found.
void searchAndPickFirst(frmBuildExaminations &s, const QString &text)
{
    s.txtSearch->setText(text);
    WhileShown<frmSearchExam> pick([](frmSearchExam &d) { QTest::keyClick(d.fgdExamination, Qt::Key_Return); });
    s.cmdSearch->click();
    QVERIFY(pick.Ran());
    // The main window active again, as when the operator goes on.
    QApplication::setActiveWindow(s.window());
    QTRY_COMPARE(QApplication::focusWidget(), s.txtLISID);
}
} // namespace

class TestExaminationScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnceWithEveryMappingListed()
    {
        World w;
        bolPicked = true;  // a pick left over from another screen
        frmBuildExaminations &s = w.open();
        QCOMPARE(s.subWindow()->pos(), QPoint(0, 0));
        QCOMPARE(s.size(), QSize(10365 / 15, 5820 / 15));
        QCOMPARE(s.lblHeader[0]->text(), QStringLiteral("Build Examination"));
        QCOMPARE(s.lblHint->text(), QStringLiteral("Click on the list above to select EXAMINATION for EDITING."));
        QTableWidget *grid = s.fgdExamination;
        QCOMPARE(headers(grid), (QStringList{"", "Sec.", "Code", "LIS ID", "Exam Name", "Profile", "Active", "LIS"}));
        QCOMPARE(columnWidths(grid), (QList<int>{6, 33, 40, 53, 293, 43, 43, 66}));
        // The empty identifier lists every mapping; a null section shows empty.
        QCOMPARE(w.listCalls(), QStringList{""});
        QCOMPARE(column(grid, 1), (QStringList{"01", "02", "02", "", ""}));
        QCOMPARE(column(grid, 2), (QStringList{"CBC", "FBS", "GTT", "NOSEC", ""}));
        QCOMPARE(column(grid, 3), (QStringList{"CBC", "GLU", "GTT", "NS", ""}));
        QCOMPARE(column(grid, 5), (QStringList{"NO", "NO", "YES", "NO", ""}));
        QCOMPARE(column(grid, 6), (QStringList{"YES", "YES", "NO", "YES", ""}));
        QCOMPARE(column(grid, 7), (QStringList{"HEMA_LAB", "ZEV_LAB", "ZEV_LAB", "ZEV_LAB", ""}));
        QCOMPARE(grid->currentRow(), 4);
        // The identifiers are offered, none chosen.
        QCOMPARE(items(s.cmbLIS), (QStringList{"HEMA_LAB", "ZEV_LAB"}));
        QCOMPARE(s.cmbLIS->currentText(), QString());
        QVERIFY(!bolPicked);
        QCOMPARE(states(s), QStringLiteral("00 0000"));
        QCOMPARE(fields(s), QStringLiteral("////0/0/"));
        QVERIFY(s.txtSearch->isEnabled() && s.cmdSearch->isEnabled());
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);

        w.open();
        QCOMPARE(frmBuildExaminations::Loaded(), &s);
        QCOMPARE(w.listCalls().size(), 1);
        QVERIFY(w.env.prompts.isEmpty());
    }

    void theIdentifierChoosesTheMappingsListed()
    {
        World w;
        frmBuildExaminations &s = w.open();
        // Dropping the list down reads the identifiers again and clears its text.
        w.db.exec(QStringLiteral("INSERT INTO laboratory.tbLabInstrumentExams VALUES ('RBS', 'AAA_LAB', 'RBS', 0, 1)"));
        s.cmbLIS->setEditText(QStringLiteral("TYPED"));
        s.cmbLIS->showPopup();
        QCOMPARE(items(s.cmbLIS), (QStringList{"AAA_LAB", "HEMA_LAB", "ZEV_LAB"}));
        QCOMPARE(s.cmbLIS->currentText(), QString());
        s.cmbLIS->hidePopup();
        // Choosing an item.
        s.cmbLIS->setCurrentIndex(1);
        emit s.cmbLIS->activated(1);
        QCOMPARE(w.listCalls().last(), QStringLiteral("HEMA_LAB"));
        QCOMPARE(column(s.fgdExamination, 2), (QStringList{"CBC", ""}));

        // Enter fills the grid once for what the list shows, an item's text or a typed one.
        s.cmbLIS->setFocus();
        for (const QString &typed : {QStringLiteral("ZEV_LAB"), QStringLiteral("NEW_LAB")}) {
            w.journal.clear();
            s.cmbLIS->setEditText(typed);
            QTest::keyClick(s.cmbLIS, Qt::Key_Return);
            QCOMPARE(w.listCalls(), QStringList{typed});
            QTRY_VERIFY(QApplication::focusWidget() != s.cmbLIS);  // and the Tab moved on
            s.cmbLIS->setFocus();
        }
        QCOMPARE(s.fgdExamination->rowCount(), 1);  // no mapping for the typed one
        QCOMPARE(items(s.cmbLIS).size(), 3);         // and it is not added to the list
    }

    // A row with an empty "Sec." cell is not a record for Edit, though its cells are shown.
    void selectingARowShowsItsMapping()
    {
        World w;
        frmBuildExaminations &s = w.open();
        clickRow(s.fgdExamination, 2, frmBuildExaminations::colCode);
        QCOMPARE(fields(s), QStringLiteral("02/GTT/GTT/GLUCOSE TOLERANCE/1/0/ZEV_LAB"));
        QCOMPARE(states(s), QStringLiteral("10 0000"));
        s.fgdExamination->setCurrentCell(3, 2);  // a keyboard move
        QCOMPARE(fields(s), QStringLiteral("/NOSEC/NS/NO SECTION/0/1/ZEV_LAB"));
        QCOMPARE(states(s), QStringLiteral("00 0000"));
        s.fgdExamination->setCurrentCell(0, 2);
        s.cmdEdit->click();
        QCOMPARE(states(s), QStringLiteral("01 1111"));
        clickRow(s.fgdExamination, 4, frmBuildExaminations::colCode);
        QCOMPARE(fields(s), QStringLiteral("////0/0/"));
        QCOMPARE(states(s), QStringLiteral("00 0000"));
    }

    // An edited mapping whose identifier box is never entered is saved with the identifier it
    // showed; the list and the grid follow that identifier.
    void anEditIsSavedTrimmedUnderTheIdentifierShown()
    {
        World w;
        frmBuildExaminations &s = w.open();
        clickRow(s.fgdExamination, 0, frmBuildExaminations::colCode);
        s.cmdEdit->click();
        QCOMPARE(QApplication::focusWidget(), s.txtLISID);
        s.txtLISID->setText(QStringLiteral("  CBC 2 "));
        QTest::keyClick(s.chkProfile, Qt::Key_Return);  // ticks
        s.chkActive->setChecked(false);
        s.cmdSave->click();
        QCOMPARE(w.saveCalls(), QStringList{"CBC,CBC 2,1,0,HEMA_LAB"});
        QCOMPARE(w.prompts(), QStringList{box("Examination Saving", kInformation, "Data saved successfully!")});
        QVERIFY(w.stored().contains(QLatin1String("CBC/HEMA_LAB/CBC 2/1/0")));
        QCOMPARE(s.cmbLIS->currentText(), QStringLiteral("HEMA_LAB"));
        QCOMPARE(w.listCalls().last(), QStringLiteral("HEMA_LAB"));
        QCOMPARE(column(s.fgdExamination, 3), (QStringList{"CBC 2", ""}));
        QCOMPARE(fields(s), QStringLiteral("////0/0/"));
        QCOMPARE(states(s), QStringLiteral("00 0000"));
        QCOMPARE(QApplication::focusWidget(), s.txtSearch);
    }

    // Entering the identifier box replaces what it showed by the list's text, also for a listed
    // mapping: with no identifier chosen, the mapping is saved under the empty one.
    void enteringTheIdentifierBoxTakesTheListsText()
    {
        World w;
        frmBuildExaminations &s = w.open();
        clickRow(s.fgdExamination, 1, frmBuildExaminations::colCode);
        s.cmdEdit->click();
        QTest::keyClick(s.txtLISID, Qt::Key_Return);  // Tab: past the display-only name
        QTRY_COMPARE(QApplication::focusWidget(), s.txtInstrumentId);
        QCOMPARE(s.txtInstrumentId->text(), QString());
        QCOMPARE(s.txtInstrumentId->palette().color(QPalette::Base), QColor(192, 192, 255));
        QCOMPARE(s.txtLISID->palette().color(QPalette::Base), QColor(Qt::white));
        s.cmdSave->click();
        QCOMPARE(w.saveCalls(), QStringList{"FBS,GLU,0,1,"});
        QCOMPARE(w.listCalls().last(), QString());

        // Chosen first, the list's identifier comes in, selected whole.
        s.cmbLIS->setCurrentIndex(s.cmbLIS->findText(QStringLiteral("ZEV_LAB")));
        emit s.cmbLIS->activated(s.cmbLIS->currentIndex());
        clickRow(s.fgdExamination, 0, frmBuildExaminations::colCode);
        QCOMPARE(s.txtInstrumentId->text(), QStringLiteral("ZEV_LAB"));
        s.cmdEdit->click();
        s.txtInstrumentId->setText(QStringLiteral("STALE"));
        QTest::keyClick(s.txtLISID, Qt::Key_Tab);
        QCOMPARE(s.txtInstrumentId->text(), QStringLiteral("ZEV_LAB"));
        QCOMPARE(s.txtInstrumentId->selectedText(), QStringLiteral("ZEV_LAB"));
    }

    // A pick prepares a new mapping: empty LIS ID, both flags off, the identifier box as it was.
    // The first grid click after it (and any keyboard move before that) leaves the pick alone.
    void aSearchPickPreparesAMapping()
    {
        World w;
        frmBuildExaminations &s = w.open();
        clickRow(s.fgdExamination, 2, frmBuildExaminations::colCode);  // leaves ZEV_LAB in the identifier box
        QTest::keyClicks(s.txtSearch, QStringLiteral("rand"));
        QCOMPARE(s.txtSearch->text(), QStringLiteral("RAND"));
        WhileShown<frmSearchExam> pick([](frmSearchExam &d) { QTest::keyClick(d.fgdExamination, Qt::Key_Return); });
        QTest::keyClick(s.txtSearch, Qt::Key_Return);
        QVERIFY(pick.Ran());
        QCOMPARE(strSearchText, QStringLiteral("RAND"));
        QCOMPARE(intSearchMode, qint16(0));
        QCOMPARE(fields(s), QStringLiteral("02/RBS//RANDOM GLUCOSE/0/0/ZEV_LAB"));
        QCOMPARE(states(s), QStringLiteral("01 1111"));
        QCOMPARE(focused(&s), s.txtLISID);

        s.fgdExamination->setCurrentCell(0, 2);
        clickRow(s.fgdExamination, 1, frmBuildExaminations::colCode);
        QCOMPARE(fields(s), QStringLiteral("02/RBS//RANDOM GLUCOSE/0/0/ZEV_LAB"));
        QVERIFY(!bolPicked);
        clickRow(s.fgdExamination, 1, frmBuildExaminations::colCode);
        QCOMPARE(fields(s), QStringLiteral("02/FBS/GLU/GLUCOSE (FBS)/0/1/ZEV_LAB"));

        // Saved for an identifier other than the listed one: the list and grid switch to it.
        searchAndPickFirst(s, QStringLiteral("RANDOM"));
        s.txtLISID->setText(QStringLiteral("RBS"));
        s.chkActive->setChecked(true);
        s.txtInstrumentId->setText(QStringLiteral("NEW_LAB"));
        s.cmdSave->click();
        QCOMPARE(w.saveCalls(), QStringList{"RBS,RBS,0,1,NEW_LAB"});
        QCOMPARE(s.cmbLIS->currentText(), QStringLiteral("NEW_LAB"));
        QCOMPARE(column(s.fgdExamination, 2), (QStringList{"RBS", ""}));
        QCOMPARE(s.txtSearch->text(), QString());
    }

    // Without a pick the code and name stay empty beside the last pick's section, and Save is
    // not offered; a blank search opens no dialog.
    void aSearchWithoutAPickOffersNoSave()
    {
        World w;
        frmBuildExaminations &s = w.open();
        searchAndPickFirst(s, QStringLiteral("TOLERANCE"));
        clickRow(s.fgdExamination, 4, frmBuildExaminations::colCode);  // clears the flag
        clickRow(s.fgdExamination, 4, frmBuildExaminations::colCode);  // the blank row: fields cleared, nothing offered
        QCOMPARE(states(s), QStringLiteral("00 0000"));

        s.txtSearch->setText(QStringLiteral("GLU"));
        WhileShown<frmSearchExam> cancel([](frmSearchExam &d) { d.cmdCancel->click(); });
        s.cmdSearch->click();
        QVERIFY(cancel.Ran());
        QCOMPARE(fields(s), QStringLiteral("02////0/0/"));
        QCOMPARE(states(s), QStringLiteral("00 0000"));

        s.txtSearch->setText(QStringLiteral("NOTHING LIKE IT"));
        s.cmdSearch->click();
        QCOMPARE(w.prompts(), QStringList{box("Search Examination", kExclamation, "No examination found!")});
        QCOMPARE(fields(s), QStringLiteral("02////0/0/"));
        QCOMPARE(states(s), QStringLiteral("00 0000"));

        w.journal.clear();
        s.txtSearch->setText(QStringLiteral("   "));
        s.cmdSearch->click();
        QVERIFY(w.journal.calls.isEmpty());
    }

    void aBlankLISIDIsRefused_data()
    {
        QTest::addColumn<QString>("lisId");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void aBlankLISIDIsRefused()
    {
        QFETCH(QString, lisId);
        World w;
        frmBuildExaminations &s = w.open();
        searchAndPickFirst(s, QStringLiteral("RANDOM"));
        s.txtLISID->setText(lisId);
        s.cmdSearch->setFocus();
        s.cmdSave->click();
        QCOMPARE(w.prompts(), QStringList{box("Examination Saving", kExclamation,
                                              "Blank value is invalid! Provide LIS ID before saving!")});
        QVERIFY(w.saveCalls().isEmpty());
        QCOMPARE(states(s), QStringLiteral("01 1111"));
        QCOMPARE(focused(&s), s.txtLISID);
    }

    // A save the database refuses is reported and logged, not announced; the mapping stays to
    // be corrected and saved again.
    void aRefusedSaveIsReportedAndCanBeRepeated()
    {
        World w;
        frmBuildExaminations &s = w.open();
        searchAndPickFirst(s, QStringLiteral("RANDOM"));
        s.txtLISID->setText(QStringLiteral("RBS"));
        s.txtInstrumentId->setText(QStringLiteral("AN_IDENTIFIER_TOO_LONG_FOR_ITS_COLUMN"));
        s.cmdSave->click();
        QCOMPARE(w.env.prompts.size(), 1);
        QCOMPARE(w.env.prompts[0].buttons, kCritical);
        QCOMPARE(w.env.prompts[0].title, QStringLiteral("Examination Saving"));
        QVERIFY(logText().contains(w.env.prompts[0].prompt.trimmed().left(30)));
        QCOMPARE(states(s), QStringLiteral("01 1111"));
        QCOMPARE(fields(s), QStringLiteral("02/RBS/RBS/RANDOM GLUCOSE/0/0/AN_IDENTIFIER_TOO_LONG_FOR_ITS_COLUMN"));

        s.txtInstrumentId->setText(QStringLiteral("NEW_LAB"));
        s.cmdSave->click();
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(w.env.prompts[1].buttons, kInformation);
        QVERIFY(w.stored().contains(QLatin1String("RBS/NEW_LAB/RBS/0/0")));
    }

    void enterMovesOnAndTicks()
    {
        World w;
        frmBuildExaminations &s = w.open();
        clickRow(s.fgdExamination, 1, frmBuildExaminations::colCode);
        s.cmdEdit->click();
        QCOMPARE(s.txtLISID->palette().color(QPalette::Base), QColor(192, 192, 255));
        s.chkProfile->setFocus();
        QTest::keyClick(s.chkProfile, Qt::Key_Return);
        QVERIFY(s.chkProfile->isChecked());
        QCOMPARE(QApplication::focusWidget(), s.chkProfile);  // no Tab from Profile
        QCOMPARE(s.txtLISID->palette().color(QPalette::Base), QColor(Qt::white));
        s.chkActive->setFocus();
        QTest::keyClick(s.chkActive, Qt::Key_Enter);
        QVERIFY(!s.chkActive->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), s.cmdSave);  // Edit is disabled
    }

    // The list yields to pending events while it loads: a load asked for meanwhile runs after it,
    // and closing the screen meanwhile ends it only once the load is done.
    void whatHappensWhileTheListLoadsWaitsForIt()
    {
        World w;
        QTimer::singleShot(0, [] {
            frmBuildExaminations *s = frmBuildExaminations::Loaded();
            s->cmbLIS->setEditText(QStringLiteral("HEMA_LAB"));
            s->cmbLIS_Click();
        });
        frmBuildExaminations &s = w.open();
        QCOMPARE(w.listCalls(), (QStringList{"", "HEMA_LAB"}));
        QCOMPARE(column(s.fgdExamination, 2), (QStringList{"CBC", ""}));

        QPointer<frmBuildExaminations> screen = &s;
        QTimer::singleShot(0, [screen] { screen->Unload(); });
        s.cmbLIS->setEditText(QStringLiteral("ZEV_LAB"));
        s.cmbLIS_Click();  // three rows, with a yield before each
        QVERIFY(screen);
        QCOMPARE(column(s.fgdExamination, 2), (QStringList{"FBS", "GTT", "NOSEC", ""}));
        QVERIFY(!frmBuildExaminations::Loaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen);
    }
};

QTEST_MAIN(TestExaminationScreen)
#include "tst_examinations.moc"

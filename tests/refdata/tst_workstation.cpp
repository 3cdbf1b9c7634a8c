/*
 * Operates the workstation screen inside the main window as an operator would, with clicks and
 * keys, and checks the outcome on three sides: the widgets, the calls sent to the database and the
 * rows stored. A test builds a World, opens the screen and then compares short strings made by
 * states(), fields(), buildCalls() and stored(). Prompts are answered by the environment, which
 * agrees unless a test queues another answer, so a Save or Delete runs through its question in one
 * click. The screen belongs to the World's main window, so the reference from open() is of use
 * only while that World lives.
 */
#include "LogText.h"
#include "ScreenWorld.h"

#include "core/CloseImage.h"
#include "refdata/frmBuildWorkstation.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
// One procedure does all the writing, and its first argument tells the kind: 0 adds, 1 updates and
// 2 deletes. kList is the reading side; tests count its calls to tell a real load from a mere
// reactivation.
const QString kBuild = QStringLiteral("Laboratory..Lab_Barcode_BuildWorkstation");
const QString kList = QStringLiteral("Laboratory..Lab_Barcode_GetAllWorkstations");

// Sections 01 and 02 are barcoded, 05 is not (so it is not offered). CHEM-WS01 is active in 02,
// HEMA-WS01 inactive in 05, OLD-WS has no section.
const char *const kRows = R"sql(
INSERT INTO laboratory.tblabsection (LabSectionID, LabSection, Barcoded) VALUES
  ('01', 'HEMATOLOGY', 1), ('02', 'CLINICAL CHEMISTRY', 1), ('05', 'BLOOD BANK', 0);
INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) VALUES
  ('CHEM-WS01', '1988', '02', 1), ('HEMA-WS01', '1990', '05', 0), ('OLD-WS', '1991', NULL, 3);
)sql";

// The screen in a shown main window, over the rows above (or none).
struct World : ScreenWorld<frmBuildWorkstation> {
    // Without rows there are no workstations and no sections either, so the section list has only
    // its blank item.
    explicit World(bool withRows = true) : ScreenWorld(withRows ? kRows : nullptr) {}

    // Goes by the main window's menu action, so opening a second time takes the same path as an
    // operator choosing the menu entry again.
    frmBuildWorkstation &open() { return ScreenWorld::open(&mdiMain::mnuWorkstation); }

    // Each entry is one call with its arguments joined by commas, as in 0,CHEM-WS02,1993,1,02. An
    // empty last argument shows as a comma at the end.
    QStringList buildCalls() const { return calls(kBuild); }

    QString stored()
    {
        // concat_ws leaves out NULL values, so OLD-WS, which has no section, reads OLD-WS/1991/3
        // with three parts while the others have four. Ordering by WorkstationID keeps the order
        // of insertion, which puts a new row last.
        return ScreenWorld::stored(
            "SELECT string_agg(concat_ws('/', ComputerName, SocketNum, SectionID, Active), ',' ORDER BY WorkstationID) "
            "FROM laboratory.tblabworkstation");
    }
};

// Buttons New, Edit, Delete, Save and the four inputs, as "1" and "0".
QString states(const frmBuildWorkstation &s)
{
    // Two groups of four digits. For example 1110 0000 is a selected row: New, Edit and Delete can
    // be pressed, Save cannot, and the inputs are locked. After New or Edit it is 1001 1111.
    return enabled({s.cmdNew, s.cmdEdit, s.cmdDelete, s.cmdSave}) + QLatin1Char(' ') +
           enabled({s.txtWorkstation, s.txtSocket, s.chkActive, s.cboSection});
}

QString fields(const frmBuildWorkstation &s)
{
    // The order is name, port, active and section. An empty form therefore reads //0/, as the
    // active part is a digit even when nothing is filled in.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(s.txtWorkstation->text(), s.txtSocket->text(), s.chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
             s.cboSection->currentText());
}
} // namespace

class TestWorkstationScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnceAsABorderlessChildWithTheRowsListed()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        QCOMPARE(s.subWindow()->pos(), QPoint(0, 0));
        QVERIFY(s.subWindow()->windowFlags() & Qt::FramelessWindowHint);
        // The division gives 317 by 356 pixels.
        QCOMPARE(s.size(), QSize(4755 / 15, 5340 / 15));
        QCOMPARE(s.lblHeader[0]->text(), QStringLiteral("Build Workstation"));
        QCOMPARE(s.lblHeader[1]->pos() - s.lblHeader[0]->pos(), QPoint(2, 2));
        QCOMPARE(s.imgClose->toolTip(), QStringLiteral("Close Window"));

        QTableWidget *grid = s.fgdWorkstation;
        QCOMPARE(headers(grid), (QStringList{"", "Section", "Workstation", "Socket Port", "Active"}));
        QCOMPARE(columnWidths(grid), (QList<int>{6, 50, 116, 73, 43}));
        // One row per workstation and the blank row last, which is current: nothing is selected.
        QCOMPARE(column(grid, 1), (QStringList{"02", "05", "", ""}));
        QCOMPARE(column(grid, 2), (QStringList{"CHEM-WS01", "HEMA-WS01", "OLD-WS", ""}));
        QCOMPARE(column(grid, 3), (QStringList{"1988", "1990", "1991", ""}));
        // OLD-WS stores 3 and still shows YES, so the column must not compare with 1.
        QCOMPARE(column(grid, 4), (QStringList{"YES", "NO", "YES", ""}));
        QCOMPARE(grid->currentRow(), 3);
        QCOMPARE(states(s), QStringLiteral("1000 0000"));
        QCOMPARE(fields(s), QStringLiteral("//0/"));
        // Only the barcoded sections are offered, after the blank item.
        QCOMPARE(items(s.cboSection), (QStringList{"", "HEMATOLOGY", "CLINICAL CHEMISTRY"}));
        // The ids have their empty entry last while the list has its blank item first, so an id
        // sits one place before its item: item 2, CLINICAL CHEMISTRY, belongs to entry 1, which is
        // 02. Changing the order on one side only would save the wrong section.
        QCOMPARE(s.arrSectionID, (QStringList{"01", "02", ""}));

        // Opened again: the same instance, brought forward, not loaded a second time.
        w.open();
        // Loaded() names the live screen without creating one, so comparing addresses proves that
        // no second instance was made.
        QCOMPARE(frmBuildWorkstation::Loaded(), &s);
        QCOMPARE(w.journal.of(kList).size(), 1);
        QVERIFY(w.env.prompts.isEmpty());
    }

    void anEmptyListLeavesTheBlankRowAlone()
    {
        World w(false);
        frmBuildWorkstation &s = w.open();
        QCOMPARE(s.fgdWorkstation->rowCount(), 1);
        // Clicking the blank row must not enable Edit or Delete, since there is no workstation
        // behind it.
        clickRow(s.fgdWorkstation, 0, frmBuildWorkstation::colWorkstation);
        QCOMPARE(states(s), QStringLiteral("1000 0000"));
        // With no section to offer, Save refuses instead of sending an id it does not have.
        s.cmdNew->click();
        QTest::keyClicks(s.txtWorkstation, QStringLiteral("ws"));
        QTest::keyClicks(s.txtSocket, QStringLiteral("1"));
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box("Save Workstation", kExclamation, "Fill-up all textboxes before saving!")}));
        // The refusal comes before any call; with an empty table there is no section id that could
        // be sent.
        QVERIFY(w.buildCalls().isEmpty());
    }

    void selectingARowShowsItAndTheBlankRowClears()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        clickRow(s.fgdWorkstation, 0, frmBuildWorkstation::colWorkstation);
        QCOMPARE(fields(s), QStringLiteral("CHEM-WS01/1988/1/CLINICAL CHEMISTRY"));
        // Selecting only shows the row. The inputs stay locked until New or Edit is pressed.
        QCOMPARE(states(s), QStringLiteral("1110 0000"));
        // A section that is not offered leaves the list on its blank item.
        s.fgdWorkstation->setCurrentCell(1, 2);  // a keyboard move
        QCOMPARE(fields(s), QStringLiteral("HEMA-WS01/1990/0/"));
        // The screen remembers the name of the selected row. An update needs it later to find the
        // row after the name field has been changed.
        QCOMPARE(s.strWorkstation, QStringLiteral("HEMA-WS01"));
        s.cmdNew->click();
        QCOMPARE(states(s), QStringLiteral("1001 1111"));
        clickRow(s.fgdWorkstation, 3, frmBuildWorkstation::colWorkstation);
        QCOMPARE(fields(s), QStringLiteral("//0/"));
        // Compared with the state after New, only Save has been switched off: 1001 becomes 1000,
        // while the four inputs remain open.
        QCOMPARE(states(s), QStringLiteral("1000 1111"));  // the inputs keep their state
    }

    void aNewWorkstationIsSavedTrimmedAndInUpperCase()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        s.cmdNew->click();
        QVERIFY(s.bolNewRecord);
        QTest::keyClicks(s.txtWorkstation, QStringLiteral(" chem-ws02 "));
        // Letters are turned to upper case while typing, but the blanks around them stay in the
        // box until Save trims them.
        QCOMPARE(s.txtWorkstation->text(), QStringLiteral(" CHEM-WS02 "));
        // Only 1, 9 and 9 get through. The 2 typed further down completes 1992, then Backspace and
        // 3 make it 1993.
        QTest::keyClicks(s.txtSocket, QStringLiteral(" 19a9-"));
        // Digits of other scripts are no port digits either.
        for (const char16_t digit : {u'\u0663', u'\uFF13'}) {
            // The event is built by hand so that its text alone carries the digit. QChar::isDigit
            // is true for both characters, so a filter resting on it would let them in.
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(digit)));
            QApplication::sendEvent(s.txtSocket, &typed);
        }
        QTest::keyClicks(s.txtSocket, QStringLiteral("2,"));
        QCOMPARE(s.txtSocket->text(), QStringLiteral("1992"));
        // Backspace is a key press as well and has to pass the digit filter, or a typing error
        // could not be corrected.
        QTest::keyClick(s.txtSocket, Qt::Key_Backspace);
        QTest::keyClicks(s.txtSocket, QStringLiteral("3"));
        // Return ticks the box here, whereas in the text boxes it moves on to the next field.
        QTest::keyClick(s.chkActive, Qt::Key_Return);
        QVERIFY(s.chkActive->isChecked());
        // Item 2 is CLINICAL CHEMISTRY, which goes out as id 02.
        s.cboSection->setCurrentIndex(2);
        s.cmdSave->click();

        QCOMPARE(w.buildCalls(), (QStringList{"0,CHEM-WS02,1993,1,02"}));
        // The order matters: the question comes before the call and the success message after it.
        // Both show the trimmed name.
        QCOMPARE(w.prompts(),
                 (QStringList{box("Save Workstation", kQuestion, "Save new Workstation [CHEM-WS02 - 1993]?"),
                              box("Save Workstation", kInformation,
                                  "Workstation [CHEM-WS02 - 1993] has been saved and added to list successfully!")}));
        QCOMPARE(w.stored(), QStringLiteral("CHEM-WS01/1988/02/1,HEMA-WS01/1990/05/0,OLD-WS/1991/3,CHEM-WS02/1993/02/1"));
        // The grid shows the new row, the blank row is current and the fields are empty.
        QCOMPARE(column(s.fgdWorkstation, 2).value(3), QStringLiteral("CHEM-WS02"));
        QCOMPARE(s.fgdWorkstation->currentRow(), 4);
        QCOMPARE(fields(s), QStringLiteral("//0/"));
        QCOMPARE(states(s), QStringLiteral("1000 0000"));
    }

    void pastedTextIsNotFiltered()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        s.cmdNew->click();
        QApplication::clipboard()->setText(QStringLiteral("ws-9 x"));
        // Upper case and the digit filter work on key presses. A paste brings its text in without
        // them, so lower case, the dash and the blank all survive, even in the port box.
        s.txtWorkstation->paste();
        s.txtSocket->paste();
        QCOMPARE(s.txtWorkstation->text(), QStringLiteral("ws-9 x"));
        QCOMPARE(s.txtSocket->text(), QStringLiteral("ws-9 x"));
    }

    void saveRefusesWhatIsMissing_data()
    {
        // The section is given as an item index: 0 is the blank item and 1 is HEMATOLOGY. The
        // caption depends on whether the entry was begun with New or with Edit.
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("socket");
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("caption");
        // A name made only of blanks counts as missing, because the check looks at the trimmed
        // text.
        QTest::newRow("new without name") << true << "  " << "1" << 1 << "Save Workstation";
        QTest::newRow("new without socket") << true << "WS" << " " << 1 << "Save Workstation";
        QTest::newRow("new on the blank section") << true << "WS" << "1" << 0 << "Save Workstation";
        // HEMA-WS01 lies in section 05, which is not offered, so an edit of this row begins on the
        // blank item and cannot be saved until a section is chosen.
        QTest::newRow("edit on the blank section") << false << "HEMA-WS01" << "1990" << 0 << "Update Workstation";
    }
    void saveRefusesWhatIsMissing()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, name);
        QFETCH(QString, socket);
        QFETCH(int, section);
        QFETCH(QString, caption);
        World w;
        frmBuildWorkstation &s = w.open();
        // A row has to be selected first, because Edit is disabled without one. The new cases
        // start from the same place, and the values set below replace whatever the form then
        // shows.
        clickRow(s.fgdWorkstation, 1, frmBuildWorkstation::colWorkstation);
        (isNew ? s.cmdNew : s.cmdEdit)->click();
        s.txtWorkstation->setText(name);
        s.txtSocket->setText(socket);
        s.cboSection->setCurrentIndex(section);
        s.cmdSave->click();
        QCOMPARE(w.prompts(), (QStringList{box(qPrintable(caption), kExclamation, "Fill-up all textboxes before saving!")}));
        QVERIFY(w.buildCalls().isEmpty());
        // The refusal leaves the text as typed, blanks included, and keeps the form open for
        // another attempt.
        QCOMPARE(s.txtWorkstation->text(), name);
        QCOMPARE(states(s), QStringLiteral("1001 1111"));
        // The focus goes to the name box whichever value was missing, also when it was the port or
        // the section.
        QCOMPARE(QApplication::focusWidget(), s.txtWorkstation);
    }

    void anEditNamesTheRowByItsPreviousName()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        clickRow(s.fgdWorkstation, 0, frmBuildWorkstation::colWorkstation);
        s.cmdEdit->click();
        QVERIFY(!s.bolNewRecord);
        QCOMPARE(states(s), QStringLiteral("1001 1111"));
        s.txtWorkstation->setText(QStringLiteral("CHEM-WS09"));
        // The blank at the end is there to be trimmed: the box keeps it, the call sends 2000.
        s.txtSocket->setText(QStringLiteral("2000 "));
        s.chkActive->setChecked(false);
        s.cboSection->setCurrentIndex(1);

        // The answer is good for one prompt. The second Save below asks again and is agreed to.
        w.env.answer(platform::vbNo);  // the first question is declined: nothing changes
        s.cmdSave->click();
        QVERIFY(w.buildCalls().isEmpty());
        QCOMPARE(fields(s), QStringLiteral("CHEM-WS09/2000 /0/HEMATOLOGY"));

        s.cmdSave->click();
        // The sixth argument is the name the row had when it was selected. Without it the
        // procedure could not find CHEM-WS01, since the second argument already holds the new
        // name.
        QCOMPARE(w.buildCalls(), (QStringList{"1,CHEM-WS09,2000,0,01,CHEM-WS01"}));
        // The first prompt is the question that was declined, so it is skipped. The question
        // combines the old name with the new port.
        QCOMPARE(w.prompts().mid(1),
                 (QStringList{box("Update Workstation", kQuestion, "Save changes to Workstation [CHEM-WS01 - 2000]?"),
                              box("Update Workstation", kInformation, "Workstation has been updated successfully!")}));
        QCOMPARE(w.stored(), QStringLiteral("CHEM-WS09/2000/01/0,HEMA-WS01/1990/05/0,OLD-WS/1991/3"));
        QCOMPARE(states(s), QStringLiteral("1000 0000"));
    }

    void aDeleteSendsZeroAndAnEmptyText()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        clickRow(s.fgdWorkstation, 0, frmBuildWorkstation::colWorkstation);  // active, with a section: neither is sent
        w.env.answer(platform::vbNo);
        s.cmdDelete->click();
        QVERIFY(w.buildCalls().isEmpty());
        s.cmdDelete->click();
        // The port is sent as shown, but 0 and an empty text replace the active flag and the
        // section, although the row has 1 and 02.
        QCOMPARE(w.buildCalls(), (QStringList{"2,CHEM-WS01,1988,0,"}));
        // The same question appears twice, once declined and once agreed to; the message follows
        // the second only.
        QCOMPARE(w.prompts(),
                 (QStringList{box("Delete Workstation", kQuestion, "Delete Workstation [CHEM-WS01 - 1988]?"),
                              box("Delete Workstation", kQuestion, "Delete Workstation [CHEM-WS01 - 1988]?"),
                              box("Delete Workstation", kInformation,
                                  "LIS Workstation [CHEM-WS01 - 1988] has been deleted successfully!")}));
        QCOMPARE(w.stored(), QStringLiteral("HEMA-WS01/1990/05/0,OLD-WS/1991/3"));
        // Two workstations are left at 0 and 1, so index 2 is the blank row.
        QCOMPARE(s.fgdWorkstation->currentRow(), 2);
        QCOMPARE(fields(s), QStringLiteral("//0/"));
        QCOMPARE(states(s).left(4), QStringLiteral("1000"));
    }

    // A write the database refuses is reported, never announced as done; what was typed stays.
    void aRefusedWriteIsReportedNotAnnounced()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        s.cmdNew->click();
        // The name is already in the table, and the refusal comes from the database after the
        // question has been agreed to.
        s.txtWorkstation->setText(QStringLiteral("HEMA-WS01"));
        s.txtSocket->setText(QStringLiteral("1995"));
        s.cboSection->setCurrentIndex(1);
        s.cmdSave->click();
        // Two prompts are the question and the error. A third would mean that success was
        // announced as well.
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(w.env.prompts[1].buttons, kCritical);
        QCOMPARE(w.env.prompts[1].title, QStringLiteral("Save Workstation"));
        // Only the part that matters is looked for, because the error box may carry further text
        // around it.
        QVERIFY2(w.env.prompts[1].prompt.contains(QLatin1String("Workstation [HEMA-WS01] already exists!")),
                 qPrintable(w.env.prompts[1].prompt));
        QVERIFY(logText().contains(QLatin1String("already exists!")));
        QCOMPARE(fields(s), QStringLiteral("HEMA-WS01/1995/0/HEMATOLOGY"));
        // Still in entry mode after the error, so the operator can change the name and press Save
        // again.
        QCOMPARE(states(s), QStringLiteral("1001 1111"));

        // The row went meanwhile: the delete finds nothing and says so.
        clickRow(s.fgdWorkstation, 2, frmBuildWorkstation::colWorkstation);
        // Removes the row behind the screen's back. The grid goes on showing it, which is how
        // another operator's delete would look from here.
        w.db.exec(QStringLiteral("DELETE FROM laboratory.tblabworkstation WHERE ComputerName = 'OLD-WS'"));
        // Emptied so that the indexes below count from the delete question.
        w.env.prompts.clear();
        s.cmdDelete->click();
        QCOMPARE(w.env.prompts.size(), 2);
        QCOMPARE(w.env.prompts[1].buttons, kCritical);
        QVERIFY(w.env.prompts[1].prompt.contains(QLatin1String("Workstation [OLD-WS - 1991] does not exist!")));
    }

    void aScreenWhoseListCannotBeReadStillOpens()
    {
        World w;
        // Closed before the screen opens, so its first reads already fail.
        w.connection.Close();
        frmBuildWorkstation &s = w.open();
        // Opening reads both the sections and the workstations, so there may be more than one
        // error box; only the first is looked at.
        QVERIFY(w.env.prompts.size() >= 1);
        QCOMPARE(w.env.prompts[0].title, QStringLiteral("Build Workstation"));
        QCOMPARE(w.env.prompts[0].buttons, kCritical);
        // The headings and the blank row do not depend on the database, so the grid is complete
        // even though nothing could be read.
        QCOMPARE(s.fgdWorkstation->rowCount(), 1);
        QCOMPARE(s.fgdWorkstation->horizontalHeaderItem(2)->text(), QStringLiteral("Workstation"));
        QCOMPARE(states(s), QStringLiteral("1000 0000"));
    }

    // Becoming the active child again reloads the sections and drops an unsaved entry; the main
    // window coming back with the screen still active (after a box or another program) does not.
    void activationReloadsSectionsAndDropsUnsavedEntries()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        QMdiArea *area = mdiMain::instance().mdiArea();
        // A second child gives the area something to switch to. The area takes ownership of it, so
        // the test need not delete it.
        auto *other = area->addSubWindow(new QWidget);
        other->show();
        area->setActiveSubWindow(s.subWindow());
        // The sections were read once at opening and once more on the return from the other child.
        QCOMPARE(w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_GetBarcodedSections")).size(), 2);

        s.cmdNew->click();
        s.txtWorkstation->setText(QStringLiteral("UNSAVED"));
        // Having no active child and then the same one again is what the screen sees when the main
        // window loses and regains activation. It has to remember that it was the last active
        // child, or the unsaved name would be lost.
        area->setActiveSubWindow(nullptr);
        area->setActiveSubWindow(s.subWindow());
        QCOMPARE(s.txtWorkstation->text(), QStringLiteral("UNSAVED"));
        QCOMPARE(w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_GetBarcodedSections")).size(), 2);

        // Added after the last read, so the new section can appear only if the next activation
        // really asks the database.
        w.db.exec(QStringLiteral("INSERT INTO laboratory.tblabsection VALUES ('03', 'SEROLOGY', 1)"));
        // Left as if the close image were still pressed; activation has to put it back to 0.
        intCloseState = 2;
        area->setActiveSubWindow(other);
        area->setActiveSubWindow(s.subWindow());
        QCOMPARE(w.journal.of(QStringLiteral("Laboratory..Lab_Barcode_GetBarcodedSections")).size(), 3);
        // Three sections and the blank item.
        QCOMPARE(s.cboSection->count(), 4);
        QCOMPARE(s.arrSectionID, (QStringList{"01", "02", "03", ""}));
        QCOMPARE(fields(s), QStringLiteral("//0/"));
        // The entry is dropped and Save is off, but the inputs stay open, as they do after a click
        // on the blank row.
        QCOMPARE(states(s), QStringLiteral("1000 1111"));
        QCOMPARE(intCloseState, qint16(0));
        // Activation reads the sections only. The workstation list still dates from the opening.
        QCOMPARE(w.journal.of(kList).size(), 1);
    }

    void enterMovesOnAndTicks()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        QCOMPARE(QApplication::focusWidget(), s.cmdNew);
        s.cmdNew->click();
        QCOMPARE(QApplication::focusWidget(), s.txtWorkstation);
        QTest::keyClick(s.txtWorkstation, Qt::Key_Return);
        // The focus need not have moved when keyClick returns, so the comparison is repeated while
        // events are processed.
        QTRY_COMPARE(QApplication::focusWidget(), s.txtSocket);
        QTest::keyClick(s.txtSocket, Qt::Key_Enter);
        QTRY_COMPARE(QApplication::focusWidget(), s.chkActive);
        // Pressed twice, the box is back to unticked, and the focus has not left it.
        QTest::keyClick(s.chkActive, Qt::Key_Return);
        QTest::keyClick(s.chkActive, Qt::Key_Return);
        QVERIFY(!s.chkActive->isChecked());
        QCOMPARE(QApplication::focusWidget(), s.chkActive);
        // Two Tabs from the section list: past New to Save, the disabled buttons skipped.
        s.cboSection->setFocus();
        QTest::keyClick(s.cboSection, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), s.cmdSave);
    }

    void theCloseImageFollowsThePointer()
    {
        World w;
        frmBuildWorkstation &s = w.open();
        CloseImage *image = s.imgClose;
        QTest::mouseMove(image, QPoint(5, 5));
        // Picture and state have different numbers: under the pointer it is picture 2 with state
        // 1, pressed it is picture 1 with state 2, and at rest both are 0.
        QCOMPARE(image->Picture(), 2);
        QCOMPARE(intCloseState, qint16(1));
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(image->Picture(), 1);
        QCOMPARE(intCloseState, qint16(2));
        // Released elsewhere: no unload, the pressed picture stays until the grid is crossed.
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(-20, 5));
        // A deletion by deleteLater waits for the event loop. Flushing it here makes sure that a
        // wrong unload would show in the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frmBuildWorkstation::Loaded(), &s);
        QTest::mouseMove(image, QPoint(6, 6));
        // Moving over the image does not bring the hover picture back while the state is still
        // pressed.
        QCOMPARE(image->Picture(), 1);
        // The grid resets the image when the pointer crosses it. The event goes to the viewport
        // because that is the widget which receives mouse moves in a table.
        QTest::mouseMove(s.fgdWorkstation->viewport(), QPoint(20, 20));
        QCOMPARE(image->Picture(), 0);
        QCOMPARE(intCloseState, qint16(0));

        // A click unloads; the next opening loads a new screen.
        QPointer<frmBuildWorkstation> first = &s;
        QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
        // Loaded() is empty at once, before the deferred deletion has run, so a new opening cannot
        // pick up the screen that is on its way out.
        QVERIFY(!frmBuildWorkstation::Loaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        frmBuildWorkstation &second = w.open();
        QVERIFY(&second != first.data());
        // The second read of the list shows that a fresh screen was loaded.
        QCOMPARE(w.journal.of(kList).size(), 2);
    }
};

QTEST_MAIN(TestWorkstationScreen)
#include "tst_workstation.moc"

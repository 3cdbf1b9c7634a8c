#include "OperatorDatabase.h"
#include "TestEnvironment.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "engine/frmConnectWorkstation.h"
#include "platform/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A test's world: its own settings, a database with the given active workstation rows (an
// inactive one besides), and the operator's connection to it.
struct World : OperatorDatabase {
    TestEnvironment env;

    explicit World(int activeRows = 3)
    {
        bolAutoStart = false;
        bolHasActiveWorkstation = true;
        bolConnectChosen = false;
        intCloseState = 0;
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabsection (LabSectionID, LabSection) VALUES ('CH', 'CHEMISTRY')"));
        db.exec(QStringLiteral("INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) "
                               "VALUES ('OFF-WS', '1', 'CH', 0)"));
        for (int i = 1; i <= activeRows; ++i)
            db.exec(QStringLiteral("INSERT INTO laboratory.tblabworkstation (ComputerName, SocketNum, SectionID, Active) "
                                   "VALUES (?, ?, 'CH', 1)"),
                    {QStringLiteral("WS%1").arg(i), QString::number(1987 + i)});
    }
};

QStringList ticks(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("x") : QStringLiteral("-"));
    return t;
}

// The pointer moves over a widget without a button held, as the window system reports it.
void moveOver(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void clickItem(QListWidget *list, int row, Qt::CheckState state)
{
    list->item(row)->setCheckState(state);  // what a click on the item's box does
}

} // namespace

class TestConnectWorkstation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listAndLayout()
    {
        World w;
        frmConnectWorkstation picker;
        picker.Form_Load();
        QCOMPARE(picker.lstWorkstation->count(), 3);
        QCOMPARE(picker.lstWorkstation->item(0)->text(), QStringLiteral("1988 [CH-WS1]"));
        QCOMPARE(picker.lstWorkstation->item(2)->text(), QStringLiteral("1990 [CH-WS3]"));
        QVERIFY(bolHasActiveWorkstation);
        QCOMPARE(picker.size(), QSize(317, 203));
        QVERIFY(picker.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Connect to ZEV Workstation"));
        QCOMPARE(picker.imgClose->geometry(), QRect(282, 10, 32, 32));
        QCOMPARE(picker.imgClose->toolTip(), QStringLiteral("Close Window"));
        QCOMPARE(picker.lstWorkstation->geometry(), QRect(4, 50, 309, 128));
        QCOMPARE(picker.cmdConnect->text(), QStringLiteral("&Connect"));
        QCOMPARE(picker.cmdCancel->text(), QStringLiteral("Cance&l"));
        QCOMPARE(picker.chkAll->text(), QStringLiteral("Check &All"));
        QVERIFY(!picker.cmdConnect->isEnabled());
    }

    void noActiveRow()
    {
        World w(0);
        frmConnectWorkstation picker;
        picker.Form_Load();
        QCOMPARE(picker.lstWorkstation->count(), 0);
        QVERIFY(!bolHasActiveWorkstation);
    }

    // Connect is enabled while at least one item is ticked; Check All ticks and unticks every
    // item, unticking an item clears it, ticking the last unticked item sets it.
    void ticksAndCheckAll()
    {
        World w;
        frmConnectWorkstation picker;
        picker.Form_Load();
        QListWidget *list = picker.lstWorkstation;

        clickItem(list, 1, Qt::Checked);
        QVERIFY(picker.cmdConnect->isEnabled());
        QVERIFY(!picker.chkAll->isChecked());
        clickItem(list, 1, Qt::Unchecked);
        QVERIFY(!picker.cmdConnect->isEnabled());

        clickItem(list, 0, Qt::Checked);
        QTest::mouseClick(picker.chkAll, Qt::LeftButton);
        QCOMPARE(ticks(list), (QStringList{"x", "x", "x"}));
        QVERIFY(picker.chkAll->isChecked());
        QVERIFY(picker.cmdConnect->isEnabled());

        clickItem(list, 2, Qt::Unchecked);
        QVERIFY(!picker.chkAll->isChecked());
        QVERIFY(picker.cmdConnect->isEnabled());
        clickItem(list, 2, Qt::Checked);
        QVERIFY(picker.chkAll->isChecked());

        QTest::mouseClick(picker.chkAll, Qt::LeftButton);
        QCOMPARE(ticks(list), (QStringList{"-", "-", "-"}));
        QVERIFY(!picker.cmdConnect->isEnabled());
    }

    void enterTogglesTheCurrentItem()
    {
        World w;
        frmConnectWorkstation picker;
        picker.Form_Load();
        picker.show();
        QListWidget *list = picker.lstWorkstation;
        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(ticks(list), (QStringList{"-", "x", "-"}));
        QVERIFY(picker.cmdConnect->isEnabled());
        QTest::keyClick(list, Qt::Key_Enter);
        QCOMPARE(ticks(list), (QStringList{"-", "-", "-"}));
        QVERIFY(picker.isVisible());  // Enter is not the dialog's default button
        QVERIFY(!bolConnectChosen);
    }

    void connectStoresTheSelection()
    {
        World w;
        arrSelectedWorkstation = {"N"};
        frmConnectWorkstation picker;
        picker.Form_Load();
        clickItem(picker.lstWorkstation, 0, Qt::Checked);
        clickItem(picker.lstWorkstation, 2, Qt::Checked);
        QTest::mouseClick(picker.cmdConnect, Qt::LeftButton);
        QCOMPARE(arrSelectedWorkstation, (QStringList{"Y", "N", "Y", ""}));
        QVERIFY(bolConnectChosen);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
    }

    // Cancel and the close image store nothing: the earlier selection stays.
    void cancelStoresNothing_data()
    {
        QTest::addColumn<bool>("closeImage");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close image") << true;
    }
    void cancelStoresNothing()
    {
        QFETCH(bool, closeImage);
        World w;
        arrSelectedWorkstation = {"N", "Y", ""};
        bolConnectChosen = true;  // from an earlier picker
        frmConnectWorkstation picker;
        picker.Form_Load();
        QVERIFY(!bolConnectChosen);
        QTest::mouseClick(picker.chkAll, Qt::LeftButton);
        if (closeImage)
            QTest::mouseClick(picker.imgClose, Qt::LeftButton);
        else
            QTest::mouseClick(picker.cmdCancel, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(arrSelectedWorkstation, (QStringList{"N", "Y", ""}));
        QVERIFY(!bolConnectChosen);
    }

    // With automatic start-up the picker ticks the first row and closes with Connect by itself.
    void automaticStartUp()
    {
        World w;
        bolAutoStart = true;
        // Should the picker stay open, the test ends it instead of waiting for a person.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(10000);
        frmConnectWorkstation::ShowModal();
        QCOMPARE(arrSelectedWorkstation, (QStringList{"Y", "N", "N", ""}));
        QVERIFY(bolConnectChosen);
    }

    // A failure to read the workstations goes to the caller.
    void loadFailureGoesToTheCaller()
    {
        World w;
        w.connection.Close();
        bool raised = false;
        try {
            frmConnectWorkstation::ShowModal();
        } catch (const platform::Error &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The close image: hover, pressed and normal pictures, the state shared by every window.
    void closeImage()
    {
        World w;
        frmConnectWorkstation picker;
        picker.Form_Load();
        picker.show();
        CloseImage *img = picker.imgClose;
        QCOMPARE(img->Picture(), 0);

        moveOver(img);
        QCOMPARE(img->Picture(), 2);
        QCOMPARE(intCloseState, qint16(1));
        moveOver(picker.lstWorkstation->viewport());
        QCOMPARE(img->Picture(), 0);
        QCOMPARE(intCloseState, qint16(0));

        // Pressed on the image and released elsewhere: the pressed picture stays, nothing closes.
        moveOver(img);
        QTest::mousePress(img, Qt::LeftButton);
        QCOMPARE(img->Picture(), 1);
        QCOMPARE(intCloseState, qint16(2));
        moveOver(img);
        QCOMPARE(img->Picture(), 1);
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(-20, 60));
        QVERIFY(picker.isVisible());
        QCOMPARE(img->Picture(), 1);
        // The header band does not reset it; the body frame does, also through the controls on it.
        moveOver(picker.fraHeader);
        QCOMPARE(img->Picture(), 1);
        moveOver(picker.chkAll);
        QCOMPARE(img->Picture(), 0);
        QCOMPARE(intCloseState, qint16(0));

        // A window left in the hover state makes another's image skip its hover picture.
        QWidget other;
        CloseImage otherImage(&other);
        moveOver(img);
        moveOver(&otherImage);
        QCOMPARE(otherImage.Picture(), 0);
        QCOMPARE(intCloseState, qint16(1));

        // Loading a picker starts from the normal state.
        frmConnectWorkstation next;
        next.Form_Load();
        QCOMPARE(intCloseState, qint16(0));
    }
};

QTEST_MAIN(TestConnectWorkstation)
#include "tst_connectworkstation.moc"

/*
 * Shows a modal list of active workstations with tick boxes and leaves the answer in globals.
 * ShowModal builds the dialog, fills it through Form_Load and runs the modal loop. Connect stores
 * the ticks and sets bolConnectChosen; Cancel and the close image end the loop with that flag
 * still False. Once the list is filled, tick changes go through lstWorkstation_ItemCheck, which
 * keeps Check All and Connect in step with the rows. With bolAutoStart the first row is ticked at
 * load and Connect runs by itself when the dialog is up.
 */
#include "frmConnectWorkstation.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"
#include "core/FormUnits.h"
#include "core/ProgramSettings.h"
#include "core/modMain.h"

#include "platform/Connection.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

using FormUnits::fontOf;
using FormUnits::px;

namespace {
const QString kGetActiveWorkstations = QStringLiteral("Laboratory..Lab_Barcode_GetActiveWorkstations");

// The value noted beside it has blue first: B5 blue, 5C green, 1C red, the reverse of QColor's
// argument order.
const QColor kBand(0x1C, 0x5C, 0xB5);        // &H00B55C1C&
const QColor kListText(0x00, 0x80, 0x00);    // green
const QColor kListBack(0xC0, 0xFF, 0xC0);    // light green
} // namespace

void frmConnectWorkstation::ShowModal(QWidget *parent)
{
    // The parent may be destroyed while the modal loop runs and would take the dialog with it; the
    // QPointer is then null and the final delete does nothing.
    QPointer<frmConnectWorkstation> picker = new frmConnectWorkstation(parent);
    // Loading comes before exec, so a failed query reaches the caller without an empty dialog
    // being shown.
    try {
        picker->Form_Load();
    } catch (...) {
        delete picker;
        throw;
    }
    picker->exec();
    delete picker;
}

frmConnectWorkstation::frmConnectWorkstation(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Connect to ZEV Workstation"));
    setFixedSize(px(4755), px(3045));
    setModal(true);

    // The body frame holds the list and the buttons; the header band and the close image lie over it.
    fraConnType = new QFrame(this);
    fraConnType->setObjectName(QStringLiteral("fraConnType"));
    fraConnType->setGeometry(0, 0, width(), height());

    fraHeader = new QFrame(this);
    fraHeader->setObjectName(QStringLiteral("fraHeader"));
    fraHeader->setGeometry(px(30), px(120), px(4695), px(585));
    QPalette band = fraHeader->palette();
    band.setColor(QPalette::Window, kBand);
    fraHeader->setPalette(band);
    fraHeader->setAutoFillBackground(true);
    auto *icon = new QLabel(fraHeader);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(px(480), px(480)));
    icon->setGeometry(px(60), (fraHeader->height() - px(480)) / 2, px(480), px(480));
    // Counts down so that the shadow is created first: a later sibling is stacked above an earlier
    // one, which puts the white title on top.
    for (int i = 1; i >= 0; --i) {
        // Element 1 is the black shadow, 30 twips lower and to the right of the white title.
        auto *label = new QLabel(QStringLiteral("Select Workstation to Connect"), fraHeader);
        label->setTextFormat(Qt::PlainText);
        label->setFont(fontOf(QStringLiteral("Arial"), 9.75, true));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, i == 0 ? Qt::white : Qt::black);
        label->setPalette(p);
        label->adjustSize();
        const int shift = i == 1 ? px(30) : 0;
        label->move(px(630) + shift, (fraHeader->height() - label->height()) / 2 + shift);
        lblHeader[i] = label;
    }

    imgClose = new CloseImage(this);
    imgClose->move(px(4230), px(150));
    connect(imgClose, &CloseImage::Click, this, &frmConnectWorkstation::imgClose_Click);

    lstWorkstation = new QListWidget(fraConnType);
    lstWorkstation->setObjectName(QStringLiteral("lstWorkstation"));
    lstWorkstation->setGeometry(px(60), px(750), px(4635), px(1920));
    lstWorkstation->setFont(fontOf(QStringLiteral("Tahoma"), 9.75, true));
    QPalette list = lstWorkstation->palette();
    list.setColor(QPalette::Text, kListText);
    list.setColor(QPalette::Base, kListBack);
    lstWorkstation->setPalette(list);
    lstWorkstation->installEventFilter(this);
    connect(lstWorkstation, &QListWidget::itemChanged, this, &frmConnectWorkstation::lstWorkstation_ItemCheck);

    chkAll = new QCheckBox(QStringLiteral("Check &All"), fraConnType);
    chkAll->adjustSize();
    chkAll->move(px(150), px(2745));
    // Only the operator's click: the ticks the list handler sets do not run it again.
    connect(chkAll, &QCheckBox::clicked, this, &frmConnectWorkstation::chkAll_Click);

    cmdConnect = new QPushButton(QStringLiteral("&Connect"), fraConnType);
    cmdConnect->setGeometry(px(2820), px(2730), px(915), px(315));
    // Nothing is ticked yet; lstWorkstation_ItemCheck enables the button with the first tick.
    cmdConnect->setEnabled(false);
    connect(cmdConnect, &QPushButton::clicked, this, &frmConnectWorkstation::cmdConnect_Click);

    cmdCancel = new QPushButton(QStringLiteral("Cance&l"), fraConnType);
    cmdCancel->setGeometry(px(3780), px(2730), px(915), px(315));
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnectWorkstation::cmdCancel_Click);

    imgClose->ResetOnPointerOver({fraConnType, lstWorkstation});
    // The order matters: the close image at (4230, 150) lies inside the band, which spans 30 to
    // 4725 across and 120 to 705 down, so raising the band last would cover it.
    fraHeader->raise();
    imgClose->raise();

    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmConnectWorkstation::~frmConnectWorkstation() = default;

void frmConnectWorkstation::Form_Load()
{
    intCloseState = 0;
    // Cleared before the query, so a failed load or a cancelled dialog cannot leave an earlier
    // Connect standing.
    bolConnectChosen = false;
    LoadWorkstations();
    // Runs after LoadWorkstations has released its signal block, so this tick reaches the list
    // handler and enables Connect.
    if (bolAutoStart && lstWorkstation->count() > 0)
        lstWorkstation->item(0)->setCheckState(Qt::Checked);
}

void frmConnectWorkstation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the modal loop runs, so that the close ends it.
    QMetaObject::invokeMethod(this, &frmConnectWorkstation::Form_Activate, Qt::QueuedConnection);
}

void frmConnectWorkstation::Form_Activate()
{
    // The call was queued, so the dialog may have been closed in the meantime; a hidden one must
    // not turn a cancel into a Connect.
    if (bolAutoStart && isVisible())
        cmdConnect_Click();
}

void frmConnectWorkstation::LoadWorkstations()
{
    platform::Recordset rows = SQLConnection().OpenRecordset(kGetActiveWorkstations);
    // Adding rows must not run lstWorkstation_ItemCheck for a half-filled list; the block ends
    // with this method.
    const QSignalBlocker filling(lstWorkstation);
    lstWorkstation->clear();
    bolHasActiveWorkstation = rows.RecordCount() > 0;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // A row with SocketNum 3, SectionID HEM and ComputerName LAB1 reads "3 [HEM-LAB1]".
        auto *item = new QListWidgetItem(rows.Text(QStringLiteral("SocketNum")) + QStringLiteral(" [")
                                         + rows.Text(QStringLiteral("SectionID")) + QLatin1Char('-')
                                         + rows.Text(QStringLiteral("ComputerName")) + QLatin1Char(']'));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        lstWorkstation->addItem(item);
    }
    rows.Close();
}

void frmConnectWorkstation::SaveSelection()
{
    const int n = lstWorkstation->count();
    // Position n stays empty: it counts as not selected.
    QStringList selection(n + 1, QString());
    // Entries follow the row order of the query: three rows with only the second ticked give "N",
    // "Y", "N" and the empty last entry.
    for (int i = 0; i < n; ++i)
        selection[i] = lstWorkstation->item(i)->checkState() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
    arrSelectedWorkstation = selection;
}

void frmConnectWorkstation::cmdConnect_Click()
{
    // The answer is stored before accept ends the modal loop, since ShowModal then deletes the
    // dialog and its list.
    SaveSelection();
    bolConnectChosen = true;
    accept();
}

void frmConnectWorkstation::cmdCancel_Click() { reject(); }

void frmConnectWorkstation::imgClose_Click() { reject(); }

void frmConnectWorkstation::chkAll_Click()
{
    // clicked arrives after the box has changed, so isChecked is already the new state. Only rows
    // in the opposite state are touched, and each change runs the list handler: unticking three
    // ticked rows counts 2, 1, 0, and the last one disables Connect.
    const Qt::CheckState from = chkAll->isChecked() ? Qt::Unchecked : Qt::Checked;
    const Qt::CheckState to = chkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lstWorkstation->count(); ++i)
        if (lstWorkstation->item(i)->checkState() == from)
            lstWorkstation->item(i)->setCheckState(to);
}

void frmConnectWorkstation::lstWorkstation_ItemCheck(QListWidgetItem *item)
{
    int ticked = 0;
    for (int i = 0; i < lstWorkstation->count(); ++i)
        ticked += lstWorkstation->item(i)->checkState() == Qt::Checked ? 1 : 0;
    // setChecked does not emit clicked, so clearing Check All here leaves the ticks of the other
    // rows alone.
    if (item->checkState() != Qt::Checked)
        chkAll->setChecked(false);
    // The changed item is itself in the list, so the count is at least 1 and an empty list cannot
    // pass as fully ticked.
    if (ticked == lstWorkstation->count())
        chkAll->setChecked(true);
    cmdConnect->setEnabled(ticked > 0);
}

bool frmConnectWorkstation::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the list does. Enter is consumed even without a current item,
    // so it cannot go on to press a button; other keys pass through.
    if (watched == lstWorkstation && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter ticks or unticks the current item (and is not the dialog's default button).
            if (QListWidgetItem *item = lstWorkstation->currentItem())
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "MaintenanceScreen.h"

#include "SearchHandOver.h"

#include "core/CloseImage.h"
#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramFrame.h"

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace {
const QColor kBand(0x1C, 0x5C, 0xB5);  // &H00B55C1C& (blue, green, red)

QFont headerFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

bool isEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// A character the operator typed, as opposed to a control key (Backspace, Tab, Escape, Delete,
// Ctrl+C, ...), which the typing rules leave alone.
bool isTypedCharacter(const QString &text)
{
    return text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F;
}
} // namespace

MaintenanceScreen::MaintenanceScreen(const QString &objectName, const QString &headerText, int widthTwips,
                                     int heightTwips)
{
    setObjectName(objectName);
    setWindowTitle(headerText);
    setFixedSize(px(widthTwips), px(heightTwips));

    fraBody = new QFrame(this);
    fraBody->setObjectName(QStringLiteral("fraBody"));
    fraBody->setGeometry(0, px(585), width(), height() - px(585));

    fraHeader = new QFrame(this);
    fraHeader->setObjectName(QStringLiteral("fraHeader"));
    fraHeader->setGeometry(0, 0, width(), px(585));
    QPalette band = fraHeader->palette();
    band.setColor(QPalette::Window, kBand);
    fraHeader->setPalette(band);
    fraHeader->setAutoFillBackground(true);

    auto *icon = new QLabel(fraHeader);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(px(480), px(480)));
    icon->setGeometry(px(60), px(52), px(480), px(480));
    for (int i = 1; i >= 0; --i) {
        // Element 1 is the black shadow, 30 twips right of and below the white title.
        auto *label = new QLabel(headerText, fraHeader);
        label->setObjectName(QStringLiteral("lblHeader%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFont(headerFont());
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, i == 0 ? Qt::white : Qt::black);
        label->setPalette(p);
        label->adjustSize();
        label->move(px(660) + (i == 1 ? px(30) : 0), px(165) + (i == 1 ? px(30) : 0));
        lblHeader[i] = label;
    }

    imgClose = new CloseImage(fraHeader);
    imgClose->move(width() - px(480) - px(60), px(52));
    connect(imgClose, &CloseImage::Click, this, &MaintenanceScreen::Unload);
    imgClose->ResetOnPointerOver({fraBody});
}

MaintenanceScreen::~MaintenanceScreen() = default;

void MaintenanceScreen::ShowInstance(QPointer<MaintenanceScreen> &slot,
                                     const std::function<MaintenanceScreen *()> &create, bool mShow)
{
    MaintenanceScreen *screen = Loaded(slot);
    if (!screen) {
        QMdiArea *area = FrameArea();
        if (!area)
            throw platform::Error(platform::err::ObjectRequired,
                                  QStringLiteral("Object variable or With block variable not set"));
        screen = create();
        slot = screen;
        screen->LoadInto(area);
    }
    QMdiSubWindow *sub = screen->m_subWindow;
    if (!mShow) {
        sub->hide();
        return;
    }
    sub->move(0, 0);
    sub->show();
    sub->raise();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
}

MaintenanceScreen *MaintenanceScreen::Loaded(const QPointer<MaintenanceScreen> &slot)
{
    return slot && !slot->m_unloading ? slot.data() : nullptr;
}

void MaintenanceScreen::LoadInto(QMdiArea *area)
{
    m_subWindow = area->addSubWindow(this, Qt::SubWindow | Qt::FramelessWindowHint);
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_subWindow->setFixedSize(size());
    // Activate runs when the screen becomes the active child window, not when the main window
    // comes back from another program or a message box with the same child still active.
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (!w || m_unloading)
            return;
        if (w != m_subWindow) {
            m_active = false;
            return;
        }
        if (m_active)
            return;
        m_active = true;
        Form_Activate();
    });
    fraHeader->lower();
    fraBody->lower();
    Form_Load();
    // The band goes behind every other control once the screen has loaded.
    fraHeader->lower();
}

void MaintenanceScreen::Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    // The close image's own click runs this: the window goes once the click has been handled.
    if (m_subWindow)
        m_subWindow->close();
    else
        deleteLater();
}

void MaintenanceScreen::closeEvent(QCloseEvent *event)
{
    // The main window closes its child windows at exit: that is an unload as well.
    m_unloading = true;
    event->accept();
}

QString MaintenanceScreen::FlagText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NO");
    bool number = false;
    const double v = value.toDouble(&number);
    return number && v == 0 ? QStringLiteral("NO") : QStringLiteral("YES");
}

int MaintenanceScreen::FlagValue(const QString &cellText)
{
    return cellText.toUpper() == QLatin1String("YES") ? 1 : 0;
}

QTableWidget *MaintenanceScreen::NewGrid(const QString &objectName)
{
    auto *grid = new QTableWidget(fraBody);
    grid->setObjectName(objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);  // Tab moves the focus on, as Enter's Tab must
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(px(240));
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setMinimumSectionSize(1);  // column 0 is 90 twips
    grid->setWordWrap(false);
    imgClose->ResetOnPointerOver({grid});
    return grid;
}

void MaintenanceScreen::FormatGridColumns(QTableWidget *grid, const QList<int> &widthsTwips, const QStringList &headers)
{
    grid->setColumnCount(static_cast<int>(widthsTwips.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < widthsTwips.size(); ++c)
        grid->setColumnWidth(c, px(widthsTwips[c]));
}

void MaintenanceScreen::FillGrid(QTableWidget *grid, const QString &source, const std::function<void()> &formatGrid,
                                 const std::function<void(int n)> &redimension,
                                 const std::function<void(int row, const platform::Recordset &rs)> &writeRow,
                                 const QVariantList &args)
{
    platform::Recordset rs = SQLConnection().OpenRecordset(source, args);
    // Filling moves the current row; the selection handler runs for the row left current only.
    const QSignalBlocker quiet(grid);
    const int n = rs.RecordCount();
    grid->clear();
    grid->setRowCount(0);
    if (n <= 0) {
        grid->setRowCount(1);
        formatGrid();
    } else {
        if (redimension)
            redimension(n);
        grid->setRowCount(n + 1);
        formatGrid();
        rs.MoveFirst();
        for (int k = 0; k < n && !rs.IsEOF(); ++k) {
            writeRow(k, rs);
            rs.MoveNext();
        }
    }
    grid->setCurrentCell(grid->rowCount() - 1, qMin(1, grid->columnCount() - 1));
    rs.Close();
}

void MaintenanceScreen::OnRowSelection(QTableWidget *grid, const std::function<void()> &handler)
{
    connect(grid, &QTableWidget::cellClicked, this, [handler](int, int) { handler(); });
    connect(grid, &QTableWidget::currentCellChanged, this, [handler](int, int, int, int) { handler(); });
}

void MaintenanceScreen::OnRowSelectionAfterPicks(QTableWidget *grid, const std::function<void()> &handler)
{
    connect(grid, &QTableWidget::cellClicked, this, [handler](int, int) {
        if (bolPicked) {
            bolPicked = false;
            return;
        }
        handler();
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [handler](int, int, int, int) {
        if (!bolPicked)
            handler();
    });
}

QString MaintenanceScreen::Cell(QTableWidget *grid, int column)
{
    const QTableWidgetItem *item = grid->item(grid->currentRow(), column);
    return item ? item->text() : QString();
}

MaintenanceScreen::KeyRule &MaintenanceScreen::RuleOf(QWidget *control)
{
    if (!m_keyRules.contains(control))
        control->installEventFilter(this);
    return m_keyRules[control];
}

void MaintenanceScreen::SendTabsOnEnter(QWidget *control, int tabs) { RuleOf(control).tabs = tabs; }
void MaintenanceScreen::UpperCaseTyping(QLineEdit *box) { RuleOf(box).upper = true; }
void MaintenanceScreen::DigitsOnly(QLineEdit *box) { RuleOf(box).digits = true; }
void MaintenanceScreen::ToggleOnEnter(QCheckBox *box) { RuleOf(box).toggle = true; }

bool MaintenanceScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_keyRules.contains(watched))
        return QWidget::eventFilter(watched, event);
    const KeyRule rule = m_keyRules.value(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isEnter(key)) {
        if (rule.toggle) {
            auto *box = static_cast<QCheckBox *>(watched);
            box->setChecked(!box->isChecked());
        }
        // Each Tab goes to the control that has the focus when it arrives, as a keystroke would.
        for (int i = 0; i < rule.tabs; ++i)
            QTimer::singleShot(0, this, [] {
                if (QWidget *focus = QApplication::focusWidget()) {
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                    QCoreApplication::sendEvent(focus, &tab);
                }
            });
        return rule.toggle;
    }
    if (!isTypedCharacter(key->text()))
        return false;
    // "0" to "9" only: digits of other scripts make no port number.
    if (rule.digits && !(key->text()[0] >= u'0' && key->text()[0] <= u'9'))
        return true;
    if (rule.upper && key->text() != key->text().toUpper()) {
        static_cast<QLineEdit *>(watched)->insert(key->text().toUpper());
        return true;
    }
    return false;
}

void MaintenanceScreen::FailedCheck(const QString &text, const QString &caption)
{
    platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly, caption);
}

bool MaintenanceScreen::Confirm(const QString &text, const QString &caption)
{
    return platform::MsgBox(text, platform::vbQuestion | platform::vbYesNo, caption) == platform::vbYes;
}

void MaintenanceScreen::Done(const QString &text, const QString &caption)
{
    platform::MsgBox(text, platform::vbInformation | platform::vbOKOnly, caption);
}

bool MaintenanceScreen::Trapped(const QString &caption, const std::function<void()> &work)
{
    QString description;
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        description = platform::describe(e);
    }
    WriteErrorLog(description);
    platform::MsgBox(description, platform::vbCritical | platform::vbOKOnly, caption);
    return false;
}

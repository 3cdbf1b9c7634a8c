#include "SearchDialog.h"

#include "SearchHandOver.h"

#include "core/FormUnits.h"

#include "platform/Prompt.h"
#include "platform/Recordset.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

using FormUnits::px;

SearchDialog::SearchDialog(QWidget *owner, const QString &objectName, const QString &caption, const QString &hint,
                           const QString &gridName, const QList<int> &widthsTwips, const QStringList &headers)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_widths(widthsTwips), m_headers(headers)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setModal(true);
    setFixedSize(px(6375), px(5250));

    lblHint = new QLabel(hint, this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setTextFormat(Qt::PlainText);
    lblHint->setAlignment(Qt::AlignCenter);
    lblHint->setFont(FormUnits::fontOf(QStringLiteral("Tahoma"), 8.25, true));
    lblHint->setStyleSheet(QStringLiteral("background-color: #C0FFC0; color: #008000; border-radius: 8px;"));
    lblHint->setGeometry(px(30), px(60), px(6315), px(360));

    grid = new QTableWidget(this);
    grid->setObjectName(gridName);
    grid->setGeometry(px(30), px(480), px(6315), px(4215));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(1);  // column 0 is 90 twips
    grid->horizontalHeader()->setHighlightSections(false);
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Pick(); });

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);  // Enter in the grid picks; it must not press Cancel
    cmdCancel->setGeometry(px(5130), px(4770), px(1215), px(375));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load: the headers and the blank row stand before the search has run.
    grid->setRowCount(1);
    FormatGrid();
    grid->setFocus();
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::FormatGrid()
{
    grid->setColumnCount(static_cast<int>(m_widths.size()));
    grid->setHorizontalHeaderLabels(m_headers);
    for (int c = 0; c < m_widths.size(); ++c)
        grid->setColumnWidth(c, px(m_widths[c]));
}

void SearchDialog::RunModal()
{
    exec();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void SearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The search runs once the dialog's own loop runs, so that it can close the dialog.
    if (!m_activated)
        QMetaObject::invokeMethod(this, &SearchDialog::Form_Activate, Qt::QueuedConnection);
}

void SearchDialog::Form_Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    try {
        RunSearch();
    } catch (...) {
        m_failure = std::current_exception();
        reject();
        return;
    }
    if (isVisible())
        grid->setCurrentCell(0, 1);
}

void SearchDialog::FillRows(platform::Recordset &rs, const QStringList &fields, const QList<Qt::Alignment> &alignments)
{
    const int n = rs.RecordCount();
    grid->clear();
    grid->setRowCount(n + 1);
    FormatGrid();
    rs.MoveFirst();
    for (int k = 0; k < n && !rs.IsEOF(); ++k) {
        for (int c = 0; c < fields.size(); ++c) {
            auto *item = new QTableWidgetItem(rs.Text(fields[c]));
            if (c < alignments.size())
                item->setTextAlignment(alignments[c]);
            grid->setItem(k, c + 1, item);
        }
        rs.MoveNext();
    }
    grid->setCurrentCell(n, 1);
}

QString SearchDialog::CellText(int row, int column) const
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SearchDialog::NothingFound(platform::Recordset &rs, const QString &text, const QString &caption)
{
    rs.Close();
    reject();
    platform::MsgBox(text, platform::vbExclamation | platform::vbOKOnly, caption);
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::Pick()
{
    // Whatever the row holds: the blank last row picks empty values all the same.
    Picked(grid->currentRow());
    bolPicked = true;
    accept();
}

#include "watchdog/TfmProcesses.h"

#include "watchdog/ProcessSource.h"
#include "watchdog/WindowSource.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A row of the list, sorted by its application's name without regard to case.
class ProcessRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

TfmProcesses::TfmProcesses(std::shared_ptr<ProcessSource> processes, std::shared_ptr<WindowSource> windows,
                           QWidget *parent)
    : QDialog(parent), m_processes(std::move(processes)), m_windows(std::move(windows))
{
    setWindowTitle(QStringLiteral("Running Applications"));
    resize(452, 491);
    lvProcesses = new QTreeWidget(this);
    lvProcesses->setRootIsDecorated(false);
    lvProcesses->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProcesses->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProcesses->setHeaderLabels({QStringLiteral("Application"), QStringLiteral("Window Title")});
    lvProcesses->header()->resizeSection(0, 200);
    lvProcesses->header()->resizeSection(1, 200);
    lvProcesses->setSortingEnabled(true);
    lvProcesses->sortByColumn(0, Qt::AscendingOrder);
    // Kept sorted by the application's name: a heading click must not re-sort by another column.
    lvProcesses->header()->setSectionsClickable(false);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmProcesses::selectAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfmProcesses::reject);
    connect(lvProcesses, &QTreeWidget::itemDoubleClicked, this, &TfmProcesses::selectAndClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvProcesses);
    layout->addWidget(buttons);
}

void TfmProcesses::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RefreshProcessList();
    lvProcesses->setFocus();
}

void TfmProcesses::RefreshProcessList()
{
    const QModelIndex selected = lvProcesses->currentIndex();
    const int row = lvProcesses->selectedItems().isEmpty() ? -1 : selected.row();
    lvProcesses->setUpdatesEnabled(false);
    lvProcesses->clear();
    const QList<TopLevelWindow> windows = m_windows->TopLevelWindows();
    for (const ProcessEntry &p : m_processes->AllProcesses()) {
        const TopLevelWindow *w = FirstWindowOf(windows, p.pid);
        auto *item = new ProcessRow(lvProcesses);
        item->setText(0, QFileInfo(p.exePath).fileName());
        item->setText(1, w && w->taskbar ? w->title : QString());
        item->setData(0, ExePathRole, p.exePath);
        item->setData(0, PidRole, p.pid);
    }
    if (row >= 0 && row < lvProcesses->topLevelItemCount())
        lvProcesses->setCurrentItem(lvProcesses->topLevelItem(row));
    lvProcesses->setUpdatesEnabled(true);
}

void TfmProcesses::reject()
{
    SelectedFile.clear();
    QDialog::reject();
}

void TfmProcesses::selectAndClose()
{
    const QList<QTreeWidgetItem *> selected = lvProcesses->selectedItems();
    SelectedFile = selected.isEmpty() ? QString() : selected.front()->data(0, ExePathRole).toString();
    accept();
}

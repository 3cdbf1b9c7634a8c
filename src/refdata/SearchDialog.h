#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <exception>

class QLabel;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace platform {
class Recordset;
}

// What the two search dialogs share: a fixed dialog with a caption bar, centred on the screen,
// a hint band, a four-column list grid (column 0 blank, a blank row last) and "&Cancel". Each
// showing is a new dialog, which runs its search as soon as it is shown and makes the first row
// found current; a double click or Enter in the grid picks the current row.
class SearchDialog : public QDialog {
    Q_OBJECT

public:
    ~SearchDialog() override;

    QLabel *lblHint = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *cmdCancel = nullptr;

    // True once the search has run for this showing.
    bool Activated() const { return m_activated; }

    void FormatGrid();

protected:
    SearchDialog(QWidget *owner, const QString &objectName, const QString &caption, const QString &hint,
                 const QString &gridName, const QList<int> &widthsTwips, const QStringList &headers);

    // Shows the dialog modally and returns once it has closed. A search that fails closes the
    // dialog with nothing picked; its error is thrown again here, for the caller to report.
    void RunModal();

    // Runs the search for this showing: fills the grid, or closes the dialog by itself.
    virtual void RunSearch() = 0;
    // Writes the picked values from grid row `row` (0-based; the blank row gives empty texts).
    virtual void Picked(int row) = 0;

    // One grid row per record, columns 1 to 3 from the named fields (with their alignments when
    // given), in the order received, and the blank row last, which is made current.
    void FillRows(platform::Recordset &rs, const QStringList &fields, const QList<Qt::Alignment> &alignments = {});
    QString CellText(int row, int column) const;
    // A search that found nothing: the records are closed, the dialog closes with nothing picked
    // and the operator is told (exclamation box with the caption).
    void NothingFound(platform::Recordset &rs, const QString &text, const QString &caption);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Activate();
    void Pick();

    QList<int> m_widths;
    QStringList m_headers;
    std::exception_ptr m_failure;
    bool m_activated = false;
};

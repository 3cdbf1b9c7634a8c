#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class CloseImage;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QTableWidget;

namespace platform {
class Recordset;
}

// What the maintenance screens share: a borderless child window of the main window, one instance
// per screen, with the header band and its close image, a body frame, the list grid conventions,
// the Enter and typing rules of their inputs, and the three kinds of message box.
//
// A screen is loaded by its first opening (Form_Load), runs Form_Activate each time it becomes the
// active child window, and is ended only by its close image or by the main window (Unload).
class MaintenanceScreen : public QWidget {
    Q_OBJECT

public:
    ~MaintenanceScreen() override;

    // The screen's one instance: created and loaded into the main window when there is none (or
    // the one there is being unloaded). mShow True places it at 0, 0 of the main window's client
    // area, shows and activates it; False hides it.
    static void ShowInstance(QPointer<MaintenanceScreen> &slot, const std::function<MaintenanceScreen *()> &create,
                             bool mShow);
    // The instance when it is loaded and not being unloaded.
    static MaintenanceScreen *Loaded(const QPointer<MaintenanceScreen> &slot);

    // Ends the screen: its lists and kept values are gone, nothing is saved.
    void Unload();
    bool IsUnloading() const { return m_unloading; }

    QMdiSubWindow *subWindow() const { return m_subWindow; }

    // ---- Controls of the frame ----
    QFrame *fraHeader = nullptr;
    QLabel *lblHeader[2] = {nullptr, nullptr};  // 0 the white title, 1 its black shadow
    CloseImage *imgClose = nullptr;
    QFrame *fraBody = nullptr;

    // Design places and sizes are in twips, 15 to the pixel.
    static constexpr int px(int twips) { return twips / 15; }

    // Flag columns (Active, Profile): "NO" for 0, "YES" for any other value. NULL is "NO", as the
    // database's own active test (Active <> 0) does not count it.
    static QString FlagText(const QVariant &value);
    // A flag cell read back: 1 when its text in upper case is "YES", else 0.
    static int FlagValue(const QString &cellText);

protected:
    // widthTwips x heightTwips, the header text shown in the band.
    MaintenanceScreen(const QString &objectName, const QString &headerText, int widthTwips, int heightTwips);

    virtual void Form_Load() {}
    virtual void Form_Activate() {}

    // ---- Grid conventions ----
    // A grid under the band: rows selected whole, no editing, Tab leaves it.
    QTableWidget *NewGrid(const QString &objectName);
    // Column count, widths in twips (column 0 is the blank 90-twip column) and the header texts.
    static void FormatGridColumns(QTableWidget *grid, const QList<int> &widthsTwips, const QStringList &headers);
    // Fills the grid from the list command's records: one row per record and a blank row last,
    // which is made current so that no record is selected; with no record only the blank row.
    // redimension(n) runs before the rows are written when there are n > 0 records; writeRow
    // writes the current record into row k (0-based) of the grid. args are the list command's
    // arguments, bound in order.
    void FillGrid(QTableWidget *grid, const QString &source, const std::function<void()> &formatGrid,
                  const std::function<void(int n)> &redimension,
                  const std::function<void(int row, const platform::Recordset &rs)> &writeRow,
                  const QVariantList &args = {});
    // The grid's Click and SelChange run one handler.
    void OnRowSelection(QTableWidget *grid, const std::function<void()> &handler);
    // The same on a screen that opens a search dialog, where a pick must not be overwritten by the
    // click that follows it (often the one that closed the dialog): while bolPicked is set, Click
    // only clears it and SelChange selects nothing.
    void OnRowSelectionAfterPicks(QTableWidget *grid, const std::function<void()> &handler);
    // The current row's cell text, trimmed by nobody ("" when the cell was never written).
    static QString Cell(QTableWidget *grid, int column);

    // ---- Keys ----
    // Enter sends `tabs` Tab keystrokes to whichever control has the focus by then; the Enter key
    // still reaches the control.
    void SendTabsOnEnter(QWidget *control, int tabs = 1);
    // Typed characters are replaced by their upper-case form; pasted text is left as it is.
    void UpperCaseTyping(QLineEdit *box);
    // Typed characters other than "0" to "9" are dropped (Backspace, Delete and the control keys
    // stay); pasted text is left as it is.
    void DigitsOnly(QLineEdit *box);
    // Enter toggles the box, then sends the Tabs SendTabsOnEnter gives it (none by default).
    void ToggleOnEnter(QCheckBox *box);

    // ---- Message boxes; the caption names the operation ----
    static void FailedCheck(const QString &text, const QString &caption);
    static bool Confirm(const QString &text, const QString &caption);  // True only for Yes
    static void Done(const QString &text, const QString &caption);

    // Runs a handler's work. A database or other failure inside it is shown to the operator (its
    // description, caption naming the operation) and written to the error log, and the handler
    // ends there: the program keeps running and no done box claims a success. False on failure.
    static bool Trapped(const QString &caption, const std::function<void()> &work);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct KeyRule {
        int tabs = 0;
        bool upper = false;
        bool digits = false;
        bool toggle = false;
    };
    KeyRule &RuleOf(QWidget *control);
    void LoadInto(QMdiArea *area);

    QHash<QObject *, KeyRule> m_keyRules;
    QMdiSubWindow *m_subWindow = nullptr;
    bool m_active = false;  // the active child window, as far as this screen has been told
    bool m_unloading = false;
};

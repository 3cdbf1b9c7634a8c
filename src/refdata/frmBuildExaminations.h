#pragma once

#include "MaintenanceScreen.h"

class QComboBox;
class QPushButton;

// The examination mapping screen: lists the mappings of one receiving-system identifier (the
// code that system uses for each of the laboratory's examinations, whether it is a profile and
// whether the mapping is active) and creates or changes one, from a listed mapping or from an
// examination found with the examination search. There is no New and no Delete.
class frmBuildExaminations : public MaintenanceScreen {
    Q_OBJECT

public:
    // Makes this screen the one the main window's showBuildExaminations opens.
    static void Install();
    // The loaded screen, or nullptr.
    static frmBuildExaminations *Loaded();

    frmBuildExaminations();

    // ---- Controls ----
    QComboBox *cmbLIS = nullptr;  // in the header band: the identifier whose mappings are listed
    QTableWidget *fgdExamination = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtSearch = nullptr;  // code or name to search, upper-cased as typed
    QPushButton *cmdSearch = nullptr;
    QLineEdit *txtSection = nullptr;  // display only
    QLineEdit *txtCode = nullptr;     // ItemID, display only
    QLineEdit *txtLISID = nullptr;    // InstrumentExamName
    QLineEdit *txtExamName = nullptr; // display only
    QLineEdit *txtInstrumentId = nullptr;
    QCheckBox *chkProfile = nullptr;
    QCheckBox *chkActive = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdSave = nullptr;

    // Grid columns; "Sec." is the key cell of a row.
    enum { colSection = 1, colCode = 2, colLISID = 3, colExamName = 4, colProfile = 5, colActive = 6, colLIS = 7 };

    void FormatGrid();
    // Lists the mappings of the identifier.
    void LoadGrid(const QString &lisId);
    void LoadLISList();
    void ClearFields();
    void SetButtons(bool bolEdit, bool bolSave);
    void SetInputs(bool bolEnabled);

    void cmbLIS_Click();
    void cmdSearch_Click();
    void cmdEdit_Click();
    void cmdSave_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RowSelection();
    void FillFor(const QString &lisId);

    // The grid load yields to pending events before each row: a load asked for meanwhile runs
    // when the current one is done, and an unload waits for it.
    bool m_filling = false;
    bool m_refill = false;
    bool m_deleteWhenFilled = false;
    QString m_fillFor;
    bool m_passingFocus = false;
};

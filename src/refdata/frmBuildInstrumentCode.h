#pragma once

#include "MaintenanceScreen.h"

#include <QList>

class QComboBox;
class QPushButton;

// The instrument code screen: lists the codes assigned to the laboratory's instruments and adds,
// changes and deletes them. Each code belongs to one instrument of the instrument list.
class frmBuildInstrumentCode : public MaintenanceScreen {
    Q_OBJECT

public:
    // Makes this screen the one the main window's showBuildInstrumentCode opens.
    static void Install();
    // The loaded screen, or nullptr.
    static frmBuildInstrumentCode *Loaded();

    frmBuildInstrumentCode();

    // ---- Controls ----
    QTableWidget *flxGrdInstrument = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtCode = nullptr;          // Code, kept as typed
    QComboBox *cboInstrument = nullptr;    // item 0 blank, then the instruments as loaded
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;

    // ---- Screen state ----
    bool bolNewRecord = false;
    QList<int> arrInstrumentId;  // element k - 1: InstrumentId of list item k; the last is spare
    QList<int> arrRowId;         // element k - 1: InstrumentId of grid row k; the last is spare
    // Kept from the selected row; the kept code is the previous code that an update names.
    QString strCode;
    QString strInstrument;
    int intInstrumentId = 0;

    // Grid columns.
    enum { colCode = 1, colInstrument = 2 };

    void FormatGrid();
    void LoadGrid();
    void LoadInstruments();
    void SelectInstrument();
    void ClearFields();
    void SetButtons(bool bolNew, bool bolEdit, bool bolDelete, bool bolSave);
    void SetInputs(bool bolEnabled);

    void flxGrdInstrument_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};

#pragma once

#include "MaintenanceScreen.h"

#include <QList>
#include <QStringList>

class QPushButton;

// The instrument screen: lists the laboratory's instruments and adds, renames and deletes them.
// The instrument-code and reference-range screens offer these instruments in their lists.
class frmBuildInstrument : public MaintenanceScreen {
    Q_OBJECT

public:
    // Makes this screen the one the main window's showBuildLabInstrument opens.
    static void Install();
    // The loaded screen, or nullptr.
    static frmBuildInstrument *Loaded();

    frmBuildInstrument();

    // ---- Controls ----
    QTableWidget *flxGrdInstrument = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtInstrument = nullptr;  // InstrumentName, kept as typed
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;

    // ---- Screen state ----
    bool bolNewRecord = false;
    // Element k - 1: the InstrumentId and InstrumentName of grid row k; the last element is the
    // spare one (id 0, empty name).
    QList<int> arrInstrumentId;
    QStringList arrInstrumentName;
    // The array index of the data row last selected. A reload of the grid leaves it as it is.
    int intSelected = 0;

    // Grid columns.
    enum { colInstrument = 1 };

    void FormatGrid();
    void LoadGrid();
    void SetButtons(bool bolNew, bool bolRename, bool bolDelete, bool bolSave);

    void flxGrdInstrument_Click();
    void cmdNew_Click();
    void cmdRename_Click();
    void cmdSave_Click();
    void cmdDelete_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};

#pragma once

#include "MaintenanceScreen.h"

#include <QStringList>

class QComboBox;
class QPushButton;

// The workstation screen: lists and edits the Workstation rows (computer name, socket port,
// laboratory section, active flag). The active rows are the workstations the engine connects to.
class frmBuildWorkstation : public MaintenanceScreen {
    Q_OBJECT

public:
    // Makes this screen the one the main window's showBuildWorkStation opens.
    static void Install();
    // The loaded screen, or nullptr.
    static frmBuildWorkstation *Loaded();

    frmBuildWorkstation();

    // ---- Controls ----
    QTableWidget *fgdWorkstation = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtWorkstation = nullptr;  // ComputerName, upper-cased as typed
    QLineEdit *txtSocket = nullptr;       // SocketNum, digits only
    QCheckBox *chkActive = nullptr;
    QComboBox *cboSection = nullptr;      // item 0 blank, then the laboratory sections
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;

    // ---- Screen state ----
    bool bolNewRecord = false;
    QString strWorkstation;    // kept from the selected row (trimmed); Delete names it
    QString strSocket;         // kept from the selected row (trimmed); Delete names it
    QString strPreviousName;   // the name an update changes
    QStringList arrSectionID;  // element k - 1: LabSectionID of section item k; the last stays empty

    // Grid columns.
    enum { colSection = 1, colWorkstation = 2, colSocket = 3, colActive = 4 };

    void FormatGrid();
    void LoadGrid();
    void LoadSections();
    void ClearFields();
    void SetButtons(bool bolNew, bool bolEdit, bool bolDelete, bool bolSave);
    void SetInputs(bool bolEnabled);

    void fgdWorkstation_Click();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
};

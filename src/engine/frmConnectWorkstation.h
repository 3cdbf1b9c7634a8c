#pragma once

#include <QDialog>

class CloseImage;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The workstation picker: before the engine connects in socket mode, the operator ticks the
// active workstation rows to connect. Connect stores one "Y" or "N" per row in
// arrSelectedWorkstation and sets bolConnectChosen; Cancel and the close image store nothing.
// With automatic start-up the picker ticks the first row and connects by itself as it opens.
class frmConnectWorkstation : public QDialog {
    Q_OBJECT

public:
    // Loads the picker and shows it modally until it closes. A failure to read the workstations
    // goes to the caller (the main window's Connect reports it); the picker is not shown then.
    static void ShowModal(QWidget *parent = nullptr);

    explicit frmConnectWorkstation(QWidget *parent = nullptr);
    ~frmConnectWorkstation() override;

    // The Load event: the close image's state, the answer, the list, and the automatic tick.
    void Form_Load();

    QFrame *fraHeader = nullptr;
    QLabel *lblHeader[2] = {nullptr, nullptr};
    CloseImage *imgClose = nullptr;
    QFrame *fraConnType = nullptr;
    QListWidget *lstWorkstation = nullptr;
    QCheckBox *chkAll = nullptr;       // "Check &All"
    QPushButton *cmdConnect = nullptr; // "&Connect"
    QPushButton *cmdCancel = nullptr;  // "Cance&l"

    // ---- Event handlers ----
    void cmdConnect_Click();
    void cmdCancel_Click();
    void imgClose_Click();
    void chkAll_Click();
    void lstWorkstation_ItemCheck(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Activate();
    void LoadWorkstations();
    void SaveSelection();
};

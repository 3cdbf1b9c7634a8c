#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The control panel: the modal editor of every setting stored under the program title. Apply
// saves them all and puts six of them into memory at once; the others take effect when Main runs
// again. While automatic start-up is ticked it also registers the program with the watchdog.
// Each opening reads the store afresh.
class frmControlPanel : public QDialog {
    Q_OBJECT

public:
    explicit frmControlPanel(QWidget *parent = nullptr);
    ~frmControlPanel() override;

    // Opens a new panel modally over the owner.
    static void ShowModal(QWidget *owner);

    // The watchdog beside the program, and the settings file it reads beside itself.
    static QString WatchdogPath();
    static QString WatchdogSettingsPath();
    // The 13 lines that register the program with the watchdog, each ended by CR LF.
    static QString WatchdogSettingsText(const QString &programPath);

    QCheckBox *chkAutoStart = nullptr;
    QPushButton *cmdWatchDog = nullptr;
    QCheckBox *chkAlarm = nullptr;
    QGroupBox *fraMode = nullptr;
    QRadioButton *optLAN = nullptr;
    QRadioButton *optFB = nullptr;
    QLineEdit *txtRequests = nullptr;
    QPushButton *cmdBrowseOut = nullptr;
    QLineEdit *txtResults = nullptr;
    QPushButton *cmdBrowseIn = nullptr;
    QCheckBox *chkMoveFile = nullptr;
    QGroupBox *fraMove = nullptr;
    QLineEdit *txtMoveDir = nullptr;
    QPushButton *cmdBrowseMove = nullptr;
    QCheckBox *chkAutoReconnect = nullptr;
    QCheckBox *chkMultiOrder = nullptr;
    QCheckBox *chkPV1 = nullptr;
    QCheckBox *chkNumericMsgControlId = nullptr;
    QCheckBox *chkMultiORC = nullptr;
    QCheckBox *chkUseNTE = nullptr;
    QCheckBox *chkSPM = nullptr;
    QCheckBox *chkCancelled = nullptr;
    QCheckBox *chkUseLISCode = nullptr;
    QCheckBox *chkEVN = nullptr;
    QCheckBox *chkOBRTestName = nullptr;
    QLineEdit *txtHostName = nullptr;
    QLineEdit *txtHostIP = nullptr;
    QLineEdit *txtRequestPort = nullptr;
    QLineEdit *txtResultPort = nullptr;
    QLineEdit *txtPIDPxName = nullptr;
    QLineEdit *txtHL7Version = nullptr;
    QLineEdit *txtMsgType = nullptr;
    QLineEdit *txtMsgTypeACK = nullptr;
    QLineEdit *txtOrderControl = nullptr;
    QLineEdit *txtMSHAppAckType = nullptr;
    QLineEdit *txtMSHAccAckType = nullptr;
    QLineEdit *txtOBRActionCode = nullptr;
    QLineEdit *txtPV1Location = nullptr;
    QLineEdit *txtPIDPatientId = nullptr;
    QLineEdit *txtORCOrderStatus = nullptr;
    QLineEdit *txtOBRPlacerOrdNum = nullptr;
    QLineEdit *txtOBRUniversalServiceId = nullptr;
    QLineEdit *txtORCFillerOrdNum = nullptr;
    QLineEdit *txtORCEntererLoc = nullptr;
    QLineEdit *txtOBRSpecimenSource = nullptr;
    QLineEdit *txtOBRSpecimenReceivedDT = nullptr;
    QLineEdit *txtOBROrderingProvider = nullptr;
    QLineEdit *txtORCOrderingProvider = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdCancel = nullptr;

    // ---- Event handlers ----
    void chkAutoStart_Click();
    void chkMoveFile_Click();
    void cmdBrowse_Click(QLineEdit *box);
    void cmdApply_Click();
    void cmdCancel_Click();
    void cmdWatchDog_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One stored setting and the control that edits it, in the order Apply saves them.
    struct Binding {
        const char *section;
        const char *key;
        QWidget *control;
    };

    void Form_Load();
    QString ControlText(const Binding &binding) const;

    QList<Binding> m_bindings;
};

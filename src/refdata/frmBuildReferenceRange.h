#pragma once

#include "MaintenanceScreen.h"

#include <QList>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct GenderPreference;

// The values of one listed range that the screen reads back when its grid row is selected, saved
// or deleted.
struct ReferenceRangeRow {
    int InstrumentId = 0;  // the database's integer; a null id is 0
    QString RefRange, MinVal, MaxVal, Sex, ReferenceID, EnableSex, SpecimenId, BarcodeID;
};

// The reference-range screen: lists every reference range by instrument, examination, specimen
// and sex, and adds a range to an examination found with the examination search, changes a listed
// range or deletes it. A range is numeric (a lower and an upper limit) or a text. There is no
// button for a new range: a new range begins with an examination pick.
class frmBuildReferenceRange : public MaintenanceScreen {
    Q_OBJECT

public:
    // Makes this screen the one the main window's showBuildReferenceRange opens.
    static void Install();
    // The loaded screen, or nullptr.
    static frmBuildReferenceRange *Loaded();

    frmBuildReferenceRange();

    // ---- Controls ----
    QTableWidget *fgdRefRange = nullptr;
    QLabel *lblHint = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QFrame *fraProperties = nullptr;
    QLabel *lblCode = nullptr;
    QLabel *lblExam = nullptr;
    QComboBox *cboInstrument = nullptr;
    QLineEdit *txtUnit = nullptr;
    QComboBox *cboSex = nullptr;
    QCheckBox *chkSex = nullptr;
    QLineEdit *txtSpecCode = nullptr;
    QPushButton *cmdSearchSpecimen = nullptr;
    QLabel *lblSpecimen = nullptr;
    QGroupBox *fraRange = nullptr;
    QRadioButton *optRangeType[2] = {nullptr, nullptr};  // 0 "Numeric", 1 "Text"
    QLineEdit *txtLowerLimit = nullptr;
    QLineEdit *txtUpperLimit = nullptr;
    QPlainTextEdit *txtRefRange = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSave = nullptr;

    // ---- Screen state ----
    qint16 intSaveMode = 0;     // 0 a new range is entered, 1 a listed range is edited
    int intSelectedRow = -1;    // the grid row of the last row selection; its element of arrRanges
    // Element k: the values of grid row k; the element after the last data row stays empty.
    QList<ReferenceRangeRow> arrRanges;
    QList<int> arrListInstrumentId;  // element k - 1: the id of instrument item k

    // Grid columns.
    enum {
        colInstrument = 1,
        colCode,
        colExamName,
        colRefRange,
        colLowerLimit,
        colUpperLimit,
        colUnit,
        colSpecimen,
        colSex,
        colBarcodeID,
    };

    void FormatGrid();
    void LoadGrid();
    void LoadInstruments();
    void LoadSexes();
    void SetFieldColors(bool bolOn);
    void SelectInstrument(int id);
    QString SexCode() const;
    void ClearFields();
    void SetButtons(bool bolEdit, bool bolDelete, bool bolCancel, bool bolSave);
    bool ValidGenderPreference();

    void cmdSearch_Click();
    void cmdSearchSpecimen_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdDelete_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void SelectRow();
    void ChooseRangeType(int index);
    bool NumericChosen() const;
    bool TextChosen() const;
    // The picked specimen as a save sends it: none while the specimen box is empty.
    QString SavedSpecimenId() const;
    QString SavedBarcodeId() const;
    // The row of the last row selection; an empty one when there is none.
    ReferenceRangeRow SelectedRange() const;
    GenderPreference RangeAboutToBeSaved() const;
    // The properties open for a range to be entered: frame and colours on, Cancel and Save only.
    void OpenProperties(QWidget *focus);
    void ResetAfterSave();

    QButtonGroup *m_rangeTypes = nullptr;
};

#pragma once

#include "SearchDialog.h"

// "Laboratory Examinations": finds the laboratory's examinations by strSearchText and hands the
// picked one back in strPickedSection, strPickedExamCode and strPickedExamName (bolPicked set).
// Used by the examination mapping screen (intSearchMode 0, every examination) and the
// reference-range screen (intSearchMode 1, single examinations only).
class frmSearchExam : public SearchDialog {
    Q_OBJECT

public:
    // Runs one search in a new modal dialog and returns once it has closed. A search that finds
    // nothing closes the dialog and says "No examination found!"; a failing one throws its error.
    static void ShowModal(QWidget *owner);
    // Hands the typed text (trimmed) and intSearchMode `mode` over to the next search, with the
    // last pick's code and name emptied. False, and nothing handed over, when there is no text.
    static bool HandOver(const QString &typed, qint16 mode);

    explicit frmSearchExam(QWidget *owner = nullptr);

    QTableWidget *fgdExamination = nullptr;

    enum { colSection = 1, colCode = 2, colExamName = 3 };

protected:
    void RunSearch() override;
    void Picked(int row) override;
};

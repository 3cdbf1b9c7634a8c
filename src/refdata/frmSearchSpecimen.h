#pragma once

#include "SearchDialog.h"

// "Laboratory Specimens": finds the specimens of the examination strSearchText by
// strSpecimenText and hands the picked one back in strPickedBarcodeId, strPickedSpecimenId and
// strPickedSpecimen (bolPicked set). With intSearchMode 0 it lists them; with any other value it
// takes the first one found at once, without listing. Used by the reference-range screen.
class frmSearchSpecimen : public SearchDialog {
    Q_OBJECT

public:
    // Runs one search in a new modal dialog and returns once it has closed. A search that finds
    // nothing closes the dialog and says "No specimen found!"; a failing one throws its error.
    static void ShowModal(QWidget *owner);

    explicit frmSearchSpecimen(QWidget *owner = nullptr);

    QTableWidget *fgdSpecimen = nullptr;

    enum { colBarcodeId = 1, colSpecimenId = 2, colSpecimen = 3 };

protected:
    void RunSearch() override;
    void Picked(int row) override;
};

#pragma once

#include <QString>
#include <QtGlobal>

// What carries a search from a maintenance screen to a modal search dialog and the pick back.
// The caller writes the search values, shows the dialog modally and, once it has closed, reads
// the picked values. A picked value keeps its content until the next pick or until the caller
// empties it; strPickedSection and strPickedBarcodeId are never emptied by a caller.

// The examination dialog's search text; the specimen dialog's examination code.
extern QString strSearchText;
// The specimen dialog's specimen code or name.
extern QString strSpecimenText;
// Examination dialog: 0 every examination, any other value the single examinations (no
// profiles). Specimen dialog: 0 lists the rows, any other value takes the first row at once.
extern qint16 intSearchMode;

// The examination dialog's pick.
extern QString strPickedSection;
extern QString strPickedExamCode;
extern QString strPickedExamName;

// The specimen dialog's pick.
extern QString strPickedBarcodeId;
extern QString strPickedSpecimenId;
extern QString strPickedSpecimen;

// Set by either dialog when the operator picks a row. The calling screen's grid handler clears
// it: the first grid click after a pick (the one that closed the dialog, when it lands there)
// must not overwrite the pick.
extern bool bolPicked;

#pragma once

#include <QString>

// What the reference-range screen hands to its gender-preference rules: the range about to be
// saved, as the screen shows it.
struct GenderPreference {
    int intSaveMode = 0;        // 0 a new range, 1 an edit of a listed range
    QString instrumentId;       // the selected instrument's id, as the text of the decimal id
    QString instrumentName;     // the selected instrument item's text
    QString examCode;           // lblCode
    QString examName;           // lblExam
    QString sexCode;            // "M", "F" or ""
    QString sexName;            // the selected sex item's text: "MALE", "FEMALE" or ""
    bool enableSex = false;     // "Enable Sex" ticked
    QString specimenText;       // the specimen code box, trimmed
    QString pickedSpecimenId;   // strPickedSpecimenId
    QString pickedBarcodeId;    // strPickedBarcodeId
    QString referenceId;        // the edited range's ReferenceID (edit only)
};

// Before a new range is saved, compares its sex preference with the ranges already stored for its
// instrument and examination and refuses a clash: two ranges of one sex, a blank preference beside
// sex-specific ones, or a sex-specific range beside a blank one. True lets the save go on; a
// refusal has shown its one information box ("Message"). An edit passes without a rule. A failed
// lookup throws (the caller reports it).
bool ValidGenderPreference(const GenderPreference &g);

/*
 * Defines the one shared copy of the values passed between screens and search dialogs.
 */
#include "SearchHandOver.h"

QString strSearchText;
QString strSpecimenText;
qint16 intSearchMode = 0;

QString strPickedSection;
QString strPickedExamCode;
QString strPickedExamName;

QString strPickedBarcodeId;
QString strPickedSpecimenId;
QString strPickedSpecimen;

bool bolPicked = false;

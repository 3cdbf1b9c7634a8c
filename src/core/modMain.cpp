/*
 * Defines the start-up globals with their values before Main runs.
 */
#include "modMain.h"

QString strEmployeeCode;
qint16 intCtrlIdCounter = 0;
bool bolHasActiveWorkstation = true;
QStringList arrSelectedWorkstation;
bool bolConnectChosen = false;
bool bolReconnecting = false;

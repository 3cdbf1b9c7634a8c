#include "modMain.h"

// ---- Start-up procedure and its globals ----

QString strEmployeeCode;


// ---- Formula hook ----


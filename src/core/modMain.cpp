#include "modMain.h"

// ---- Start-up procedure and its globals ----


// ---- Formula hook ----


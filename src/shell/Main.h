#pragma once

#include "core/modMain.h"

// The start-up procedure: the operator object, the single-instance test, the log-in, the
// connection tuning, the settings, the splash (first run only), the activity window and the
// status bar, and the ready notice. It sets the module's globals (core/modMain.h).
StartupResult Main();

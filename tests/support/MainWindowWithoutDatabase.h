#pragma once

#include "ActivityRecorder.h"

#include "shell/mdiMain.h"

// Loads the main window for a test that has no database. The window's Load asks the server clock,
// which cannot answer here: its report goes to a recorder that is dropped at once, and the ending
// it asks for goes to the TestEnvironment's record, which must exist. Call it before installing
// the activity window the test uses: dropping the recorder removes the installed one.
inline mdiMain &loadMainWindowWithoutDatabase()
{
    ActivityRecorder quiet;
    return mdiMain::instance();
}

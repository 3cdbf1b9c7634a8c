#pragma once

#include "modMain.h"

#include <functional>

class QMdiArea;
class QWidget;

// The program's frame, the MDI main window above the engine and the maintenance screens, as the
// windows below it need it: where they open as child windows, the main window to follow in size,
// and the start-up procedure that the reconnection runs again. The frame hands these down at
// start-up; until it has, there is no frame.
struct ProgramFrameProcedures {
    std::function<QMdiArea *()> area;       // the main window's client area, the main window loaded first
    std::function<QWidget *()> loaded;      // the main window when it is loaded, else nullptr
    std::function<StartupResult()> startUp;  // the start-up procedure Main
};

void setProgramFrame(ProgramFrameProcedures frame);

// The client area in which a child window opens; nullptr without a frame.
QMdiArea *FrameArea();
// The loaded main window; nullptr while it is not loaded or without a frame.
QWidget *LoadedFrame();
// Runs the start-up procedure again; Failed without a frame.
StartupResult RunStartUp();

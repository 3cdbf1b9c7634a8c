#pragma once

#include <functional>

// The maintenance screens that the main window opens from its Build menu. They live in the
// reference-data library, which installs their procedures at start-up; the main window's show
// procedures and its Connect reach them through here.
enum class BuildScreenId { WorkStation, Examinations, LabInstrument, InstrumentCode, ReferenceRange };

struct BuildScreenProcedures {
    // True: the one instance, loaded when it is not, placed at 0, 0 of the main window's client
    // area, shown and activated. False: hidden (loaded first when it is not loaded).
    std::function<void(bool mShow)> show;
    // Unloads the screen when it is loaded.
    std::function<void()> unload;
};

void setBuildScreenProcedures(BuildScreenId screen, BuildScreenProcedures procedures);
// Both do nothing for a screen whose procedures were not installed.
void ShowBuildScreen(BuildScreenId screen, bool mShow);
void UnloadBuildScreen(BuildScreenId screen);

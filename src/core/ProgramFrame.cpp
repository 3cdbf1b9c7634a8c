/*
 * Forwards each call to the procedure installed for it, testing first because calling an empty
 * std::function throws; a later installation replaces all three.
 */
#include "ProgramFrame.h"

namespace {
ProgramFrameProcedures &installed()
{
    static ProgramFrameProcedures frame;
    return frame;
}
} // namespace

void setProgramFrame(ProgramFrameProcedures frame) { installed() = std::move(frame); }

QMdiArea *FrameArea() { return installed().area ? installed().area() : nullptr; }

QWidget *LoadedFrame() { return installed().loaded ? installed().loaded() : nullptr; }

StartupResult RunStartUp() { return installed().startUp ? installed().startUp() : StartupResult::Failed; }

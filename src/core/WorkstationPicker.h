#pragma once

#include <functional>

class QWidget;

// The workstation picker that the main window's Connect shows modally in socket mode. It lives in
// the engine, which installs it at start-up. The picker's answers are bolConnectChosen and
// arrSelectedWorkstation (modMain).
using WorkstationPickerProcedure = std::function<void(QWidget *parent)>;

void setWorkstationPicker(WorkstationPickerProcedure show);
// Shows the installed picker until it closes; nothing when none is installed. A failure to load
// it goes to the caller.
void ShowWorkstationPicker(QWidget *parent);

/*
 * Keeps the installed picker in a function-local static, created on first use, and runs a copy of
 * it.
 */
#include "WorkstationPicker.h"

namespace {
WorkstationPickerProcedure &installed()
{
    static WorkstationPickerProcedure show;
    return show;
}
} // namespace

void setWorkstationPicker(WorkstationPickerProcedure show) { installed() = std::move(show); }

void ShowWorkstationPicker(QWidget *parent)
{
    const WorkstationPickerProcedure show = installed();
    if (show)
        show(parent);
}

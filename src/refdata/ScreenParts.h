#pragma once

#include "MaintenanceScreen.h"

#include "core/BuildScreens.h"

#include <QPointer>

#include <initializer_list>

class QComboBox;
class QLabel;
class QPushButton;

// Pieces that the maintenance screens build alike.

// The one instance of a screen class, and its installation as the screen that the main window's
// Build menu opens.
template <class Screen>
struct ScreenInstance {
    static QPointer<MaintenanceScreen> &slot()
    {
        static QPointer<MaintenanceScreen> screen;
        return screen;
    }
    static void Install(BuildScreenId id)
    {
        setBuildScreenProcedures(id, {[](bool mShow) {
                                          MaintenanceScreen::ShowInstance(slot(), [] { return new Screen; }, mShow);
                                      },
                                      [] {
                                          if (MaintenanceScreen *screen = MaintenanceScreen::Loaded(slot()))
                                              screen->Unload();
                                      }});
    }
    static Screen *Loaded() { return static_cast<Screen *>(MaintenanceScreen::Loaded(slot())); }
};

// The light-green band under the grid that tells the operator to click the list; y in twips of the
// body frame.
QLabel *NewHint(QWidget *body, const QString &text, int yTwips);

// The row of command buttons ("Add &New", "&Edit" or "&Rename", "&Delete", "&Save"), left to right
// at y twips of the body frame.
struct CommandButton {
    QPushButton **button;  // where the button is stored
    const char *caption;
    const char *objectName;
};
void NewCommandButtons(QWidget *body, std::initializer_list<CommandButton> buttons, int yTwips);

// Selects item 0 of a list; a list that was never filled has none to select.
void SelectFirstItem(QComboBox *list);

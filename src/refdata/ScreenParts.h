#pragma once

#include "MaintenanceScreen.h"

#include "core/BuildScreens.h"

#include <QComboBox>
#include <QList>
#include <QPointer>

#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Recordset;
}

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

// The light-green band under the grid that tells the operator to click the list; y, width and
// height in twips of the body frame.
QLabel *NewHint(QWidget *body, const QString &text, int yTwips, int widthTwips = 4635, int heightTwips = 480);

// A field's caption, 315 twips high; places in twips of the parent.
QLabel *NewCaption(QWidget *parent, const QString &text, int xTwips, int yTwips, int widthTwips);

// A search box: tool-tip background, bold, at most 50 characters.
QLineEdit *NewSearchBox(QWidget *parent, const QString &objectName);

// A button that Enter in another control does not press.
QPushButton *NewButton(QWidget *parent, const QString &objectName, const QString &text);

// The row of command buttons ("Add &New", "&Edit" or "&Rename", "&Delete", "&Save", ...), left to
// right from x twips at y twips of the body frame.
struct CommandButton {
    QPushButton **button;  // where the button is stored
    const char *caption;
    const char *objectName;
};
void NewCommandButtons(QWidget *body, std::initializer_list<CommandButton> buttons, int yTwips, int xTwips = 120);

// Selects item 0 of a list; a list that was never filled has none to select.
void SelectFirstItem(QComboBox *list);

// Fills a list from the list command's records: a blank item 0, then item k (1-based) with the
// textField of record k. redimension(n) runs first when there are n > 0 records, and keep(k, rs)
// takes what the screen keeps of record k, as its id. With no record the list keeps the items it
// had. Item 0 is selected last, when there is one.
void FillList(QComboBox *list, const QString &source, const QString &textField,
              const std::function<void(int n)> &redimension,
              const std::function<void(int item, const platform::Recordset &rs)> &keep);

// Selects the item whose kept id is `id` (element k - 1 of ids belongs to item k; the spare last
// element to none), or item 0 when no item has it.
template <class Id>
void SelectItemOf(QComboBox *list, const QList<Id> &ids, const Id &id)
{
    SelectFirstItem(list);
    for (int k = 1; k < list->count() && k < ids.size(); ++k) {
        if (ids[k - 1] == id) {
            list->setCurrentIndex(k);
            return;
        }
    }
}

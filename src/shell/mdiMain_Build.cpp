/*
 * Builds the main window's Build menu and opens or hides the maintenance screens behind it. Each
 * menu item calls its show procedure with true, and these procedures all go through one helper
 * that swallows exceptions.
 */
#include "mdiMain.h"

#include "core/BuildScreens.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// The show procedures go on whatever fails inside them.
void showIgnoringErrors(BuildScreenId screen, bool mShow)
{
    // Form_Activate calls showBuildWorkStation from inside event(), and the menu calls from a
    // slot; an exception must not escape into Qt's event dispatch from either.
    try {
        ShowBuildScreen(screen, mShow);
    } catch (...) {
    }
}
} // namespace

// The Build menu stands second, after File.
void mdiMain::CreateBuildMenu()
{
    auto *build = new QMenu(QStringLiteral("&Build"), this);
    const QList<QAction *> menus = menuBar()->actions();
    // With File, View and Settings present, at(1) is View and Build goes before it; with fewer
    // than two menus, nullptr appends it.
    menuBar()->insertMenu(menus.size() > 1 ? menus.at(1) : nullptr, build);

    struct Item {
        // Address of the window's own field, so the loop can store the action it creates there.
        QAction **action;
        const char *caption;
        Qt::Key key;
        void (mdiMain::*show)(bool);
    };
    const Item items[] = {
        {&mnuWorkstation, "&Workstation", Qt::Key_W, &mdiMain::showBuildWorkStation},
        {&mnuExams, "&Examination", Qt::Key_E, &mdiMain::showBuildExaminations},
        {&mnuInstruments, "&Instrument", Qt::Key_I, &mdiMain::showBuildLabInstrument},
        {&mnuCodes, "Instrument C&ode", Qt::Key_O, &mdiMain::showBuildInstrumentCode},
        {&mnuRefRange, "&Reference Range", Qt::Key_R, &mdiMain::showBuildReferenceRange},
    };
    for (const Item &item : items) {
        QAction *action = build->addAction(QString::fromLatin1(item.caption));
        // These letters must stay clear of the main window's other Ctrl shortcuts (X, T, M, L): Qt
        // triggers neither action when a shortcut is ambiguous.
        action->setShortcut(QKeySequence(Qt::CTRL | item.key));
        // Copied because items is gone once this method returns, while the lambda lives on with
        // the action.
        const auto show = item.show;
        connect(action, &QAction::triggered, this, [this, show] { (this->*show)(true); });
        *item.action = action;
    }
}

void mdiMain::showBuildWorkStation(bool mShow) { showIgnoringErrors(BuildScreenId::WorkStation, mShow); }
void mdiMain::showBuildExaminations(bool mShow) { showIgnoringErrors(BuildScreenId::Examinations, mShow); }
void mdiMain::showBuildLabInstrument(bool mShow) { showIgnoringErrors(BuildScreenId::LabInstrument, mShow); }
void mdiMain::showBuildInstrumentCode(bool mShow) { showIgnoringErrors(BuildScreenId::InstrumentCode, mShow); }
void mdiMain::showBuildReferenceRange(bool mShow) { showIgnoringErrors(BuildScreenId::ReferenceRange, mShow); }

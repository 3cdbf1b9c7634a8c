#pragma once

#include "RefdataWorld.h"

#include "core/CloseImage.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// One test's world for a maintenance screen: the reference-data world and a shown main window.
// Screen is the screen class, opened through its Build menu item.
template <class Screen>
struct ScreenWorld : RefdataWorld {
    explicit ScreenWorld(const char *rows) : RefdataWorld(rows)
    {
        Screen::Install();
        mdiMain::Install();
        mdiMain &main = mdiMain::instance();
        main.resize(900, 700);
        main.show();
        QApplication::setActiveWindow(&main);
        intCloseState = 0;
    }
    ~ScreenWorld()
    {
        delete mdiMain::loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Screen &open(QAction *mdiMain::*item)
    {
        (mdiMain::instance().*item)->trigger();
        Screen *screen = Screen::Loaded();
        if (!screen)
            qFatal("the screen did not open");
        return *screen;
    }
};

// A mouse click on a grid row: press and release on its cell in the column (1 unless given).
inline void clickRow(QTableWidget *grid, int row, int column = 1)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Which of the widgets are enabled, as "1" and "0".
inline QString enabled(std::initializer_list<const QWidget *> widgets)
{
    QString text;
    for (const QWidget *w : widgets)
        text += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

#pragma once

#include "CallJournal.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TestOperator.h"

#include "core/CloseImage.h"
#include "core/CurrentUser.h"
#include "core/mdiMain.h"

#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// One test's world for a maintenance screen: settings, program folder and answered boxes of its
// own, a database with the given rows, the screen's connection with the journal of its calls, and
// a shown main window. Screen is the screen class, opened through its Build menu item.
template <class Screen>
struct ScreenWorld {
    TestEnvironment env;
    TestDatabase db;
    platform::Connection connection;
    TestOperator op{&connection};
    CallJournal journal{connection};

    explicit ScreenWorld(const char *rows)
    {
        if (rows)
            db.exec(QString::fromLatin1(rows));
        connection.Open(db.settings());
        objCurrentUser = &op;
        Screen::Install();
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
        objCurrentUser = nullptr;
    }

    Screen &open(QAction *mdiMain::*item)
    {
        (mdiMain::instance().*item)->trigger();
        Screen *screen = Screen::Loaded();
        if (!screen)
            qFatal("the screen did not open");
        return *screen;
    }

    // Every box shown, as "caption|buttons|text".
    QStringList prompts() const
    {
        QStringList shown;
        for (const platform::PromptRequest &p : env.prompts)
            shown << QStringLiteral("%1|%2|%3").arg(p.title).arg(p.buttons).arg(p.prompt);
        return shown;
    }

    // The calls of one procedure, each as its arguments joined with ",".
    QStringList calls(const QString &source) const
    {
        QStringList found;
        for (const CallJournal::Call &c : journal.of(source))
            found << c.args.join(QLatin1Char(','));
        return found;
    }

    QString stored(const char *sql) { return db.scalar(QString::fromLatin1(sql)); }
};

constexpr int kQuestion = platform::vbQuestion | platform::vbYesNo;
constexpr int kExclamation = platform::vbExclamation;
constexpr int kInformation = platform::vbInformation;
constexpr int kCritical = platform::vbCritical;

inline QString box(const char *title, int buttons, const QString &prompt)
{
    return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(title)).arg(buttons).arg(prompt);
}

inline QStringList column(const QTableWidget *grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

inline QList<int> columnWidths(const QTableWidget *grid)
{
    QList<int> widths;
    for (int c = 0; c < grid->columnCount(); ++c)
        widths << grid->columnWidth(c);
    return widths;
}

inline QStringList headers(const QTableWidget *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->horizontalHeaderItem(c)->text();
    return texts;
}

// A mouse click on a grid row: press and release on its cell in column 1.
inline void clickRow(QTableWidget *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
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

#pragma once

#include "RefdataWorld.h"

#include "core/mdiMain.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QSize>

// A reference-data world with the main window shown and active, for the maintenance screens; the
// main window goes at the end, and the screens with it.
struct ScreenWorld : RefdataWorld {
    ScreenWorld(const char *rows, QSize mainWindow) : RefdataWorld(rows)
    {
        mdiMain &main = mdiMain::instance();
        main.resize(mainWindow);
        main.show();
        QApplication::setActiveWindow(&main);
    }
    ~ScreenWorld()
    {
        delete mdiMain::loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The calls of one command, each as its arguments joined by ",".
    QStringList calls(const QString &source) const
    {
        QStringList found;
        for (const CallJournal::Call &c : journal.of(source))
            found << c.args.join(QLatin1Char(','));
        return found;
    }
};

constexpr int kQuestion = platform::vbQuestion | platform::vbYesNo;
constexpr int kExclamation = platform::vbExclamation;
constexpr int kInformation = platform::vbInformation;
constexpr int kCritical = platform::vbCritical;

// A box as RefdataWorld::prompts() lists it.
inline QString box(const char *title, int buttons, const QString &prompt)
{
    return QStringLiteral("%1|%2|%3").arg(QString::fromLatin1(title)).arg(buttons).arg(prompt);
}

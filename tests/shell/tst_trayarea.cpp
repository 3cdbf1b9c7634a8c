/*
 * Drives TrayArea controls through their setters and checks the calls that reach the notification
 * area, the state the control reports and the mouse events it raises. A Journal or Events object
 * must be attached before the steps it is to record, because it hears only what is signalled from
 * then on. Mouse reports are emitted by hand on the QSystemTrayIcon under the control's area, so
 * no real notification area is needed. The last test follows the same path through the main
 * window, from hiding to closing.
 */
#include "TestEnvironment.h"

#include "core/TrayArea.h"
#include "shell/mdiMain.h"
#include "platform/NotifyIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>

using namespace platform;

namespace {
QIcon someIcon(Qt::GlobalColor colour = Qt::red)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

// Every call the control makes on the notification area.
struct Journal {
    struct Call {
        int operation;
        NotifyIconData data;
    };
    QList<Call> calls;
    // Declared after calls and so destroyed before it: the connection is cut while the list the
    // lambda appends to still exists.
    QObject context;  // the connection ends with the journal
    explicit Journal(TrayArea &tray)
    {
        QObject::connect(&tray.Area(), &NotifyIcon::Called, &context,
                         [this](int op, const NotifyIconData &data) { calls.append({op, data}); });
    }
    QList<int> operations() const
    {
        QList<int> ops;
        for (const Call &c : calls)
            ops << c.operation;
        return ops;
    }
};

// The control's events as text, in order: "move", "down 1", "up 2", "dbl".
struct Events {
    QStringList seen;
    QObject context;
    explicit Events(TrayArea &tray)
    {
        QObject::connect(&tray, &TrayArea::MouseMove, &context, [this] { seen << QStringLiteral("move"); });
        QObject::connect(&tray, &TrayArea::MouseDown, &context, [this](qint16 b) { seen << QStringLiteral("down %1").arg(b); });
        QObject::connect(&tray, &TrayArea::MouseUp, &context, [this](qint16 b) { seen << QStringLiteral("up %1").arg(b); });
        QObject::connect(&tray, &TrayArea::DblClick, &context, [this] { seen << QStringLiteral("dbl"); });
    }
};

// What the desktop reports of the mouse on the icon.
void desktopReports(TrayArea &tray, QSystemTrayIcon::ActivationReason reason)
{
    // The icon is found by type among the area's children. A failed QVERIFY returns only from this
    // helper: the test is marked failed, but its caller runs on.
    QSystemTrayIcon *icon = tray.Area().findChild<QSystemTrayIcon *>();
    QVERIFY(icon);
    Q_EMIT icon->activated(reason);
}
} // namespace

class TestTrayArea : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewControlShowsNothing()
    {
        TrayArea tray;
        QVERIFY(tray.Icon().isNull());
        QCOMPARE(tray.ToolTip(), QString());
        QVERIFY(!tray.Visible());
        QVERIFY(!tray.Area().IsShown());
    }

    void visibleAddsOnceAndDeletesWithTheIdOfTheAdd()
    {
        TrayArea tray;
        Journal journal(tray);
        tray.setIcon(someIcon());
        tray.setToolTip(QStringLiteral("  Quorvel  "));
        QCOMPARE(tray.ToolTip(), QStringLiteral("Quorvel"));
        journal.calls.clear();  // the tip's modify while hidden changes nothing

        tray.setVisible(true);
        tray.setVisible(true);
        QCOMPARE(journal.operations(), QList<int>{NIM_ADD});
        // A copy, since later calls grow the list and may move its elements, while the id is
        // needed again for the delete.
        const NotifyIconData added = journal.calls[0].data;
        QCOMPARE(added.flags, unsigned(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        QVERIFY(added.id >= 1 && added.id <= 65535);
        QVERIFY(tray.Area().IsShown());
        QCOMPARE(tray.Area().ShownTip(), QStringLiteral("Quorvel"));
        QCOMPARE(NotifyIcon::IconsShown(), 1);

        tray.setIcon(someIcon(Qt::blue));  // a shown icon takes the new picture, nothing else
        QCOMPARE(journal.calls.last().operation, int(NIM_MODIFY));
        QCOMPARE(journal.calls.last().data.flags, unsigned(NIF_ICON));

        tray.setVisible(false);
        QCOMPARE(journal.calls.last().operation, int(NIM_DELETE));
        QCOMPARE(journal.calls.last().data.id, added.id);
        QVERIFY(!tray.Area().IsShown());
        QCOMPARE(NotifyIcon::IconsShown(), 0);
    }

    void withoutPictureOrTipOnlyTheMouseIsAsked()
    {
        TrayArea tray;
        Journal journal(tray);
        tray.setVisible(true);
        QCOMPARE(journal.calls.size(), 1);
        QCOMPARE(journal.calls[0].data.flags, unsigned(NIF_MESSAGE));
        QVERIFY(tray.Area().IsShown());
    }

    void noPictureRemovesTheShownIcon()
    {
        TrayArea tray;
        tray.setIcon(someIcon());
        tray.setVisible(true);
        tray.setIcon(QIcon());
        QVERIFY(!tray.Visible());
        QVERIFY(!tray.Area().IsShown());
        // Shown again, it has no picture to give.
        Journal journal(tray);
        tray.setVisible(true);
        QCOMPARE(journal.calls[0].data.flags, unsigned(NIF_MESSAGE));
    }

    void aLongTipIsCutToTheField()
    {
        TrayArea tray;
        const QString seventy = QString(70, QLatin1Char('t'));
        tray.setToolTip(seventy);
        tray.setVisible(true);
        QCOMPARE(tray.ToolTip(), seventy);
        // The control keeps all 70 characters; the area gets the first 64, so the last 6 are
        // missing only there.
        QCOMPARE(tray.Area().ShownTip(), QString(64, QLatin1Char('t')));
        // A new tip of a shown icon reaches the area at once, in the code page.
        tray.setToolTip(QStringLiteral("Lab \u20ac \u4e2d"));
        // The euro sign exists in the code page and passes through; the Chinese character has no
        // place there and arrives as a question mark.
        QCOMPARE(tray.Area().ShownTip(), QStringLiteral("Lab \u20ac ?"));
    }

    void valuesStoredWithTheWindowAddNothing()
    {
        TrayArea tray;
        Journal journal(tray);
        // Reading stored values sets Visible to true without an add. The setVisible(true) below
        // then finds the value already true and adds nothing either.
        tray.ReadProperties(someIcon(), QStringLiteral("Quorvel"), true);
        QVERIFY(tray.Visible());
        tray.setVisible(true);
        QVERIFY(journal.calls.isEmpty());
        QVERIFY(!tray.Area().IsShown());
    }

    void theDestroyedControlTakesItsIconAway()
    {
        auto *tray = new TrayArea;
        tray->setVisible(true);
        QCOMPARE(NotifyIcon::IconsShown(), 1);
        delete tray;
        QCOMPARE(NotifyIcon::IconsShown(), 0);
    }

    void mouseMessages_data()
    {
        using R = QSystemTrayIcon::ActivationReason;
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("left click") << QList<int>{R::Trigger} << QStringList{"down 1", "up 1"};
        QTest::newRow("right click") << QList<int>{R::Context} << QStringList{"down 2", "up 2"};
        QTest::newRow("middle click") << QList<int>{R::MiddleClick} << QStringList{};
        // The first report gives a full click, down 1 and up 1. The second press has no down of
        // its own: dbl takes its place, followed by the up.
        QTest::newRow("left double click reported")
            << QList<int>{R::Trigger, R::DoubleClick} << QStringList{"down 1", "up 1", "dbl", "up 1"};
        // Three reports, yet the same four events as the row above: the double click must be
        // raised once, even when both Trigger and DoubleClick tell of the second press.
        QTest::newRow("left double click, the second press reported too")
            << QList<int>{R::Trigger, R::Trigger, R::DoubleClick} << QStringList{"down 1", "up 1", "dbl", "up 1"};
        // QSystemTrayIcon has no reason for a right double click, so two Context reports in quick
        // succession have to be joined into one.
        QTest::newRow("right double click")
            << QList<int>{R::Context, R::Context} << QStringList{"down 2", "up 2", "dbl", "up 2"};
        QTest::newRow("left then right is no double click")
            << QList<int>{R::Trigger, R::Context} << QStringList{"down 1", "up 1", "down 2", "up 2"};
        // A double click uses up both presses: reports 1 and 2 make the pair, and report 3 starts
        // again with down 2 instead of pairing with report 2.
        QTest::newRow("three right clicks")
            << QList<int>{R::Context, R::Context, R::Context}
            << QStringList{"down 2", "up 2", "dbl", "up 2", "down 2", "up 2"};
    }
    void mouseMessages()
    {
        QFETCH(QList<int>, reports);
        QFETCH(QStringList, events);
        TrayArea tray;
        Events seen(tray);
        tray.setVisible(true);
        // The reports follow each other without a wait, which keeps them within the double click
        // interval that the pairing rows depend on.
        for (int reason : reports)
            desktopReports(tray, static_cast<QSystemTrayIcon::ActivationReason>(reason));
        QCOMPARE(seen.seen, events);
    }

    void clicksApartAreNoDoubleClick()
    {
        TrayArea tray;
        Events seen(tray);
        tray.setVisible(true);
        desktopReports(tray, QSystemTrayIcon::Context);
        // Waits 50 ms beyond the interval: with an interval of 400 ms the second report comes at
        // least 450 ms after the first and counts as a new click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        desktopReports(tray, QSystemTrayIcon::Context);
        QCOMPARE(seen.seen, (QStringList{"down 2", "up 2", "down 2", "up 2"}));
    }

    void aHiddenIconReportsNothing()
    {
        TrayArea tray;
        Events seen(tray);
        tray.setVisible(true);
        tray.setVisible(false);
        // The QSystemTrayIcon still exists after the control is hidden, so a late report can reach
        // it and must not become an event.
        desktopReports(tray, QSystemTrayIcon::DoubleClick);
        QVERIFY(seen.seen.isEmpty());
    }

    // The main window's icon: hidden to the tray by its menu or button, back by a double click
    // of either button; closing the window takes the icon away.
    void theMainWindowHidesToTheTrayAndComesBack()
    {
        TestEnvironment env;
        mdiMain &main = mdiMain::instance();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.traMain->ToolTip(), QStringLiteral("Quorvel"));
        QVERIFY(!main.traMain->Icon().isNull());
        QVERIFY(!main.traMain->Visible());

        for (QAction *hide : {main.mnuTray, main.Button(QStringLiteral("Hide"))}) {
            // A disabled action ignores trigger(), so it is enabled first, whatever state the main
            // window gave it.
            hide->setEnabled(true);
            hide->trigger();
            QVERIFY(main.traMain->Visible());
            QCOMPARE(main.traMain->Area().ShownTip(), QStringLiteral("Quorvel"));
            // This desktop has no notification area: the window waits on the task bar instead.
            QVERIFY(!NotifyIcon::AreaAvailable());
            QVERIFY(main.isMinimized() || main.isHidden());
            // The menu's pass comes back by a single DoubleClick report; the button's pass needs
            // two Context reports, the second sent below, to make a right double click.
            desktopReports(*main.traMain, hide == main.mnuTray ? QSystemTrayIcon::DoubleClick : QSystemTrayIcon::Context);
            if (hide != main.mnuTray)
                desktopReports(*main.traMain, QSystemTrayIcon::Context);
            QVERIFY(!main.traMain->Visible());
            QVERIFY(main.isVisible());
            main.showNormal();
        }

        main.traMain->setVisible(true);
        QCOMPARE(NotifyIcon::IconsShown(), 1);
        // Once the window is deleted, main refers to nothing; the guarded pointer turns null at
        // that moment and can still be asked.
        QPointer<mdiMain> window(&main);
        env.answer(platform::vbYes);  // "Are you sure you want to exit?"
        main.close();
        // The deletion is posted, not done inside close(), and the test does not return to an
        // event loop that would run it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QCOMPARE(NotifyIcon::IconsShown(), 0);
    }
};

QTEST_MAIN(TestTrayArea)
#include "tst_trayarea.moc"

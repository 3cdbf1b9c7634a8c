/*
 * Checks the main window without a database: status bar, toolbar, Build menu, the ways the program
 * ends, and the hand-over from the splash. init() and cleanup() run around each test and each data
 * row, so a row starts with a new environment and no main window. Tests that need the window load
 * it through a helper or, in the last one, through the splash. Two tests run a real event loop,
 * where exit code 7 from a timer means that nothing else ended the program.
 */
#include "MainWindowWithoutDatabase.h"
#include "TestEnvironment.h"

#include "core/BuildScreens.h"
#include "shell/frmSplash.h"
#include "shell/mdiMain.h"
#include "platform/Intervals.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        QCoreApplication::sendPostedEvents();  // a quit that an exit asked for finds no event loop
        // An exit test may have closed the window already; loaded() then gives null and the delete
        // does nothing. The environment goes last, so it is still there while the window is
        // destroyed.
        delete mdiMain::loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void theStatusBarPanelsInTheirOrder()
    {
        mdiMain &main = loadMainWindowWithoutDatabase();
        QCOMPARE(&mdiMain::instance(), &main);
        QCOMPARE(main.windowTitle(), QStringLiteral("Quorvel"));
        QStringList keys, texts;
        // Left to right on the bar.
        QList<QLabel *> panels = main.sbStatus->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        // The layout gives the labels their positions when the window is shown; before that the x
        // values sorted on below would say nothing about the order.
        main.show();
        std::sort(panels.begin(), panels.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        for (QLabel *panel : panels) {
            keys << panel->objectName();
            texts << panel->text();
        }
        QCOMPARE(keys, (QStringList{QStringLiteral("sbServer"), QStringLiteral("sbMode"), QStringLiteral("sbHost")}));
        QCOMPARE(texts, (QStringList{QStringLiteral("Server: "), QStringLiteral("Mode: "), QStringLiteral("Host: ")}));
        QCOMPARE(main.Panel(QStringLiteral("sbMode")), panels[1]);
        QCOMPARE(main.Panel(QStringLiteral("none")), nullptr);
    }

    void theToolbarInOrder()
    {
        mdiMain &main = loadMainWindowWithoutDatabase();
        // An empty key stands for a separator, here at positions 2 and 6, and both lists run in
        // step with the toolbar's actions.
        const QStringList keys{QStringLiteral("Connect"), QStringLiteral("Disconnect"), QString(), QStringLiteral("Messages"),
                               QStringLiteral("Logs"), QStringLiteral("Hide"), QString(), QStringLiteral("Exit")};
        const QStringList tips{QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+D"), QString(), QStringLiteral("Ctrl+M"),
                               QStringLiteral("Ctrl+L"), QStringLiteral("Ctrl+T"), QString(), QStringLiteral("Ctrl+X")};
        // Comes first because the loop reads eight actions by index.
        QCOMPARE(main.tbrMain->actions().size(), 8);
        for (int i = 0; i < 8; ++i) {
            QAction *button = main.tbrMain->actions().at(i);
            QCOMPARE(button->isSeparator(), keys[i].isEmpty());
            if (!button->isSeparator()) {
                QCOMPARE(main.Button(keys[i]), button);
                QCOMPARE(button->objectName(), keys[i]);
                QCOMPARE(button->toolTip(), tips[i]);
            }
        }
        QCOMPARE(main.Button(QStringLiteral("none")), nullptr);
        // At start: Connect, Logs and Exit; Disconnect, Messages and Hide greyed, with their menus.
        QVERIFY(main.Button(QStringLiteral("Connect"))->isEnabled() && main.mnuConnect->isEnabled());
        QVERIFY(!main.Button(QStringLiteral("Disconnect"))->isEnabled() && !main.mnuDisconnect->isEnabled());
        QVERIFY(!main.Button(QStringLiteral("Hide"))->isEnabled() && !main.mnuTray->isEnabled());
        QVERIFY(main.Button(QStringLiteral("Exit"))->isEnabled() && main.mnuExit->isEnabled());
        QCOMPARE(main.mnuExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));

        // The empty frame on the toolbar keeps its distance from the window's right edge.
        main.show();
        for (int width : {900, 700}) {
            main.resize(width, 500);
            // The distance is 4590 / 15 = 306, so x has to be 594 at width 900 and 394 at width
            // 700. The check retries because the new layout may come only with later events.
            QTRY_COMPARE(main.fraStatus->x(), width - 4590 / 15);
        }
    }

    // The Build menu, second after File, runs each screen's show procedure with True; a failure in
    // one is ignored.
    void theBuildMenuOpensTheScreens()
    {
        mdiMain &main = loadMainWindowWithoutDatabase();
        QList<QAction *> menus = main.menuBar()->actions();
        QVERIFY(menus.size() >= 2);
        QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
        QCOMPARE(menus[1]->text(), QStringLiteral("&Build"));
        const QList<QAction *> items = menus[1]->menu()->actions();
        QStringList captions, keys;
        for (QAction *item : items) {
            captions << item->text();
            keys << item->shortcut().toString();
        }
        QCOMPARE(captions, (QStringList{"&Workstation", "&Examination", "&Instrument", "Instrument C&ode", "&Reference Range"}));
        QCOMPARE(keys, (QStringList{"Ctrl+W", "Ctrl+E", "Ctrl+I", "Ctrl+O", "Ctrl+R"}));

        const BuildScreenId screens[] = {BuildScreenId::WorkStation, BuildScreenId::Examinations,
                                         BuildScreenId::LabInstrument, BuildScreenId::InstrumentCode,
                                         BuildScreenId::ReferenceRange};
        QStringList shown;
        for (int i = 0; i < 5; ++i)
            setBuildScreenProcedures(screens[i], {[&shown, i](bool mShow) {
                                                      // The bool is written as a number: "1:1" is the
                                                      // second screen shown with True, and "0:0" comes
                                                      // from the direct call with False further down.
                                                      shown << QStringLiteral("%1:%2").arg(i).arg(mShow);
                                                      // Thrown after the call is recorded; the entries 3:1
                                                      // and 4:1 then prove that the items after the
                                                      // failing one still work.
                                                      if (i == 2)
                                                          throw std::runtime_error("not there");
                                                  },
                                                  {}});
        for (QAction *item : items)
            item->trigger();
        main.showBuildWorkStation(false);
        QCOMPARE(shown, (QStringList{"0:1", "1:1", "2:1", "3:1", "4:1", "0:0"}));
        // The procedures hold a reference to the local list, so they are taken out before it goes
        // out of scope.
        for (BuildScreenId screen : screens)
            setBuildScreenProcedures(screen, {});
    }

    // The program ends through the main window: Exit answered Yes, or the end of the session,
    // which closes the window without asking. Exit answered No keeps it running.
    void theProgramEndsThroughTheMainWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("exitCode");  // 7: still running when the test ended it
        QTest::addColumn<int>("questions");
        QTest::newRow("Exit, Yes") << "exit" << int(platform::vbYes) << 0 << 1;
        QTest::newRow("Exit, No") << "exit" << int(platform::vbNo) << 7 << 1;
        QTest::newRow("session end") << "session" << int(platform::vbNo) << 0 << 0;
    }
    void theProgramEndsThroughTheMainWindow()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(int, exitCode);
        QFETCH(int, questions);
        mdiMain &main = loadMainWindowWithoutDatabase();
        QPointer<mdiMain> window(&main);
        main.show();
        // Set before the loop starts, because the question comes up inside it. The session row
        // expects no question at all, so its answer must go unused.
        env->answer(answer);
        // Runs once exec() has started; quitting before that would find no loop to end.
        QTimer::singleShot(0, &main, [&main, how] {
            if (how == QLatin1String("exit")) {
                main.mnuExit->trigger();
            } else {
                // Has to come before quit(), so that the window knows the session is ending when
                // it is closed and asks nothing.
                main.SessionEnding();
                QCoreApplication::quit();  // what the session manager's end of the session does
            }
        });
        // Ends a loop that nothing else ended, one second on. Exit, Yes returns 0 before that;
        // Exit, No is still running and returns 7.
        QTimer stillRunning;
        stillRunning.callOnTimeout([] { QCoreApplication::exit(7); });
        stillRunning.start(1000);
        QCOMPARE(QCoreApplication::exec(), exitCode);
        QCOMPARE(env->prompts.size(), questions);
        // A deletion the closed window has waiting is carried out here, so that the pointer below
        // is null exactly in the rows with exit code 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(!window, exitCode == 0);
    }

    // The frame waits hidden in the notification area; a box is shown and closed: the program
    // goes on, and no exit question comes up.
    void closingTheLastVisibleWindowDoesNotEndTheProgram()
    {
        mdiMain &main = loadMainWindowWithoutDatabase();
        main.show();
        main.hide();
        QWidget box;
        // Done inside the running loop, which is what closing the last visible window could end.
        QTimer::singleShot(0, &box, [&box] {
            box.show();
            box.close();
        });
        QTimer stillRunning;
        stillRunning.callOnTimeout([] { QCoreApplication::exit(7); });
        stillRunning.start(200);
        // 7 comes only from the timer; an end caused by closing the box would give 0.
        QCOMPARE(QCoreApplication::exec(), 7);
        QVERIFY(mdiMain::loaded());
        QVERIFY(env->prompts.isEmpty());
    }

    void versionText_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("text");
        // The parts are taken as numbers, so "0292" gives 292, while a part that is only "0" stays
        // a 0.
        QTest::newRow("leading zeros") << QStringList{"3", "01", "0292"} << "Quorvel 3.1.292";
        QTest::newRow("zeros") << QStringList{"1", "0", "0"} << "Quorvel 1.0.0";
        QTest::newRow("two digits") << QStringList{"10", "12", "7"} << "Quorvel 10.12.7";
    }
    void versionText()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, text);
        QCOMPARE(frmSplash::VersionText(parts[0], parts[1], parts[2]), text);
    }

    void theSplashShowsTheMainWindowASecondLater()
    {
        ActivityRecorder quiet;  // the main window's Load meets no database here
        // Set before the splash is made, since its timer takes the interval from here, as the
        // check of 50 below shows.
        platform::setInterval(QStringLiteral("tmrLoad"), 50);
        QVERIFY(!mdiMain::loaded());
        // The splash goes away by itself after its timer has run, so the test holds it by a
        // QPointer and waits for null instead of deleting it.
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        const QString version = QStringLiteral("Quorvel %1.%2.%3")
                                    .arg(QUORVEL_VERSION_MAJOR).arg(QUORVEL_VERSION_MINOR).arg(QUORVEL_VERSION_PATCH);
        QCOMPARE(splash->lblVersion->text(), version);
        // The splash loaded the main window, whose own caption gave way to the version text.
        QVERIFY(mdiMain::loaded());
        QCOMPARE(mdiMain::loaded()->windowTitle(), version);
        QVERIFY(!mdiMain::loaded()->isVisible());
        QCOMPARE(splash->tmrLoad->interval(), 50);

        QTRY_VERIFY(!splash);
        QVERIFY(mdiMain::loaded()->isVisible());
        QVERIFY(mdiMain::loaded()->isMaximized());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

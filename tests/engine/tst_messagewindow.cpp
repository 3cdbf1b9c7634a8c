/*
 * Drives the real activity window inside the main window, without a database, and checks the text
 * it shows, the timers it starts and the settings it writes. Each test builds a World, which puts
 * the shared mode flags at known values; the window itself comes into being at the first
 * w.window() call and reads its settings as it loads. A test that needs another mode, folder or
 * interval must set it before that call. At the end World closes the windows again, because the
 * window is one per process and would otherwise reach the next test.
 */
#include "CloseEngineWindows.h"
#include "LogText.h"
#include "MainWindowWithoutDatabase.h"
#include "TestEnvironment.h"
#include "WaveFile.h"

#include "core/ConnectionError.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "engine/WorkstationConnection.h"
#include "engine/frmMessageWindow.h"
#include "platform/Intervals.h"
#include "platform/Settings.h"
#include "shell/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

namespace {
// One test's world: its own settings and program folder, existing request and result folders,
// socket mode, and no activity window or main window left from an earlier test.
struct World {
    // As a member, env is ready before the constructor body asks it for programFolder(), and it is
    // destroyed after the destructor body has run, so the windows close while their environment
    // still exists.
    TestEnvironment env;
    World()
    {
        loadMainWindowWithoutDatabase();
        mdiMain::Install();
        frmMessageWindow::Install();
        strRequestDir = env.programFolder();
        strResultDir = env.programFolder();
        bolFileMode = false;
        bolAutoReconnect = false;
        bolAlarmEnabled = false;
        intAlwaysShowWindow = 1;
    }
    ~World()
    {
        closeEngineWindows();
    }
    // The first call creates and loads the window, later calls return the same one. After Unload
    // the next call makes a new window, and a reference taken earlier must not be used any more.
    frmMessageWindow &window() { return frmMessageWindow::Instance(); }
};

// The sender in the display tests. A shown line is sender, blank, text, so S costs two characters
// per line in the length sums below.
const QString S = QStringLiteral("S");

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    // Install this on the widget that really paints: for a scrolling text box that is its
    // viewport. Qt drops the filter when this object is destroyed, so it can live on a test's
    // stack.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on; true would swallow the paint that is being counted.
        return false;
    }
};
} // namespace

class TestMessageWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A message without CR is shown as one line just as it stands. One with a CR is cut at each
    // CR, each piece shown ends in <CR>, and what follows the last CR is left out: A, CR, B gives
    // "S A<CR>".
    void display_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QStringList none;
        QTest::newRow("one line, empty box") << none << "M" << "S M";
        QTest::newRow("one line after another") << QStringList{"M"} << "N" << "S M\r\nS N";
        QTest::newRow("empty message") << none << "" << "";
        QTest::newRow("empty message, full box") << QStringList{"M"} << "" << "S M";
        QTest::newRow("text after the last CR") << none << "A\rB" << "S A<CR>";
        QTest::newRow("lone CR") << none << "\r" << "S <CR>";
        QTest::newRow("framed order") << none << "\x0bMSH|^~\\&|LIS\rPID|1||H1\rOBR|1\r\x1c\r"
                                      << "S <VT>MSH|^~\\&|LIS<CR>\r\nS PID|1||H1<CR>\r\nS OBR|1<CR>\r\nS <FS><CR>";
        // A piece that holds a VT keeps its FS as a raw character. In the next row the FS has no
        // VT beside it and replaces the whole piece, the text before it included.
        QTest::newRow("VT before FS") << none << "\x0bMSH|x\x1c\r" << "S <VT>MSH|x\x1c<CR>";
        QTest::newRow("FS drops the rest") << none << "tail\x1c more\r" << "S <FS><CR>";
        // The literal is split because B is a hex digit: in one piece, \x0bB would be read as a
        // single longer escape.
        QTest::newRow("VT anywhere is dropped, the piece kept") << none << "A\x0b" "B\x0b\r" << "S <VT>AB<CR>";
        QTest::newRow("line feeds kept by an empty box") << none << "a\nb\rc\nd\r" << "S a\nb<CR>\r\nS cd<CR>";
        QTest::newRow("line feeds dropped after text") << QStringList{"M"} << "a\nb\r" << "S M\r\nS ab<CR>";
        QTest::newRow("one line keeps its line feeds") << QStringList{"M"} << "a\nb" << "S M\r\nS a\nb";
    }
    void display()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, message);
        QFETCH(QString, text);
        World w;
        for (const QString &m : before)
            w.window().DisplayMessage(S, m);
        w.window().DisplayMessage(S, message);
        QCOMPARE(w.window().Text(), text);
        // The box shows the same text (its lines joined by line feeds) with the caret at the end.
        QString shown = text;
        // Text() parts its lines by CR LF, toPlainText() by one LF. The converted length is also
        // the caret position: "S M" and "S N" take 8 characters in Text() and 7 in the box.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(w.window().rtbHL7->toPlainText(), shown);
        QCOMPARE(w.window().rtbHL7->textCursor().position(), static_cast<int>(shown.size()));
    }

    void theReadyNoticeShowsTwoBlanks()
    {
        World w;
        // The sender already ends in a blank and DisplayMessage adds its own after it.
        w.window().DisplayMessage(QStringLiteral("QUORVEL: "), QStringLiteral("QUORVEL is now ready for communication..."));
        QCOMPARE(w.window().Text(), QStringLiteral("QUORVEL:  QUORVEL is now ready for communication..."));
    }

    // The length is checked after a line has been added, so the line that crosses the limit is
    // lost together with the old text. An empty message adds nothing, not even a line end.
    void theBoxIsEmptiedPast15999Characters()
    {
        World w;
        frmMessageWindow &win = w.window();
        win.DisplayMessage(S, QString(15988, QLatin1Char('x')));  // "S " and 15,988: 15,990
        QCOMPARE(win.Text().size(), 15990);
        win.DisplayMessage(S, QString(5, QLatin1Char('y')));       // CR LF and 7 more: 15,999 stays
        QCOMPARE(win.Text().size(), 15999);
        win.DisplayMessage(S, QString());
        QCOMPARE(win.Text().size(), 15999);
        win.DisplayMessage(S, QStringLiteral("z"));                 // 16,004: emptied, line and all
        QCOMPARE(win.Text(), QString());
        QVERIFY(win.rtbHL7->toPlainText().isEmpty());
        win.DisplayMessage(S, QStringLiteral("next"));
        QCOMPARE(win.Text(), QStringLiteral("S next"));

        // A multi-line message that crosses the limit loses the line that crossed it; the next
        // line starts the empty box.
        win.DisplayMessage(S, QString(15980, QLatin1Char('x')));
        // The box now holds 6 + 2 + 15,982 = 15,990 characters. The first piece adds CR LF, "S ",
        // 20 letters and <CR>, 28 in all, which makes 16,018 and empties the box.
        win.DisplayMessage(S, QStringLiteral("aaaaaaaaaaaaaaaaaaaa\rbb\r"));
        QCOMPARE(win.Text(), QStringLiteral("S bb<CR>"));
    }

    void otherHandlersRunBetweenTheLines()
    {
        World w;
        frmMessageWindow &win = w.window();
        // The zero timer fires at the first yield, which comes before the first line is added, so
        // T stands on top.
        QTimer::singleShot(0, &win, [&win] { win.DisplayMessage(QStringLiteral("T"), QStringLiteral("between")); });
        win.DisplayMessage(S, QStringLiteral("one\rtwo\r"));
        QCOMPARE(win.Text(), QStringLiteral("T between\r\nS one<CR>\r\nS two<CR>"));

        // A one-line message does not yield.
        QTimer::singleShot(0, &win, [&win] { win.DisplayMessage(QStringLiteral("T"), QStringLiteral("late")); });
        win.DisplayMessage(S, QStringLiteral("single"));
        QVERIFY(win.Text().endsWith(QStringLiteral("S single")));
        // The second timer is still pending here and needs this explicit turn of the event loop.
        QCoreApplication::processEvents();
        QVERIFY(win.Text().endsWith(QStringLiteral("T late")));
    }

    // A message of many lines processes events at every line; the box shown on the screen is
    // still painted at most once per frame of the screen, not once per line, and in the end it
    // shows the message's last line.
    void aMessageOfManyLinesIsPaintedOncePerFrame()
    {
        World w;
        frmMessageWindow &win = w.window();
        mdiMain::instance().showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
        QTRY_VERIFY(win.rtbHL7->isVisible());
        // Paints caused by showing the window must be over before the counter is installed, or
        // they would count against the message.
        QTest::qWait(50);
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QStringLiteral("OBX|%1|NM|T%1^Analyte %1||%1.5|10\\S\\9/L|4.0^11.0^normal|N|||F").arg(i);
        PaintCounter paints(win.rtbHL7->viewport());
        QElapsedTimer clock;
        clock.start();
        win.DisplayMessage(S, lines.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        // A frame is taken as 16 ms, with 2 more for partial frames: 40 ms allow 40 / 16 + 2 = 4
        // paints, where one per line would make 80.
        const qint64 frames = clock.elapsed() / 16 + 2;
        QVERIFY2(paints.count <= frames, qPrintable(QStringLiteral("%1 paints in %2 frames").arg(paints.count).arg(frames)));
        QCOMPARE(win.Text().count(QStringLiteral("\r\n")), 79);
        QTRY_VERIFY(paints.count > 0);
        QVERIFY(win.rtbHL7->viewport()->rect().contains(win.rtbHL7->cursorRect()));
    }

    void aWindowUnloadedDuringTheLinesStopsShowing()
    {
        World w;
        QPointer<frmMessageWindow> first(&w.window());
        // Unload runs at a yield inside DisplayMessage, which is still on the stack. It has to
        // stop there: going on through Instance() would create a second window, and the last check
        // would find it.
        QTimer::singleShot(0, first, [first] { first->Unload(); });
        first->DisplayMessage(S, QStringLiteral("one\rtwo\r"));
        // Deferred deletion waits for an event loop, and none runs here, so it is sent by hand;
        // until then first still points to the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!MessageWindowExists());
    }

    void loadStartsTheResultPollInSocketMode()
    {
        World w;
        frmMessageWindow &win = w.window();
        QVERIFY(win.tmrGetResult->isActive());
        QVERIFY(!win.tmrGetRequests->isActive());
        for (QTimer *t : {win.tmrUntagOrder, win.tmrReconnectServer, win.tmrAlarm, win.tmrWarning, win.Workstation(0)->tmrListen,
                          win.Workstation(0)->tmrConnect, win.Workstation(0)->tmrTimer})
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        QVERIFY(mdiMain::instance().Button(QStringLiteral("Connect"))->isEnabled());
        QVERIFY(!mdiMain::instance().mnuTray->isEnabled());
        QCOMPARE(win.flResults.Path(), strResultDir);
        QCOMPARE(win.flRequests.Path(), strRequestDir);
        QVERIFY(win.pctReconnect->isHidden());
        QCOMPARE(win.windowTitle(), QStringLiteral("Activity Window"));
        QCOMPARE(mdiMain::instance().mdiArea()->subWindowList().size(), 1);
    }

    void loadStartsBothPollsInFileMode()
    {
        World w;
        bolFileMode = true;
        frmMessageWindow &win = w.window();
        QVERIFY(win.tmrGetResult->isActive());
        QVERIFY(win.tmrGetRequests->isActive());
        mdiMain &main = mdiMain::instance();
        QVERIFY(!main.Button(QStringLiteral("Connect"))->isEnabled());
        QVERIFY(main.mnuConnect->isEnabled());  // the toolbar button alone
        QVERIFY(main.Button(QStringLiteral("Hide"))->isEnabled());
        QVERIFY(main.mnuTray->isEnabled());
    }

    void timersTakeTheirIntervals()
    {
        World w;
        frmMessageWindow &win = w.window();
        const std::pair<QTimer *, int> timers[] = {
            {win.tmrGetRequests, 4000}, {win.tmrGetResult, 5000},      {win.Workstation(0)->tmrListen, 4000},
            {win.Workstation(0)->tmrConnect, 2000},  {win.Workstation(0)->tmrTimer, 10000},      {win.tmrUntagOrder, 1000},
            {win.tmrReconnectServer, 3000}, {win.tmrAlarm, 2000},       {win.tmrWarning, 500},
        };
        for (const auto &[timer, ms] : timers) {
            QCOMPARE(timer->interval(), ms);
            // With nothing set for the name, Interval() gives back the fallback passed to it, so
            // the value checked above is the window's own default.
            QCOMPARE(platform::Interval(timer->objectName(), -1), -1);  // named as the interval table knows it
        }
        // The new interval is picked up when a window loads, hence the unload first. From here on
        // win must not be used.
        win.Unload();
        platform::setInterval(QStringLiteral("tmrGetResult"), 25);
        QCOMPARE(w.window().tmrGetResult->interval(), 25);
    }

    void aMissingFolderEndsTheLoadSteps()
    {
        World w;
        // The results folder is set first during the load, so its failure also leaves the existing
        // request folder unset. The error is shown and logged instead of thrown, and the result
        // poll runs all the same.
        strResultDir = w.env.folder() + QStringLiteral("/no-results");
        frmMessageWindow &win = w.window();
        QCOMPARE(win.Text(), QStringLiteral("QUORVEL:  Path not found"));
        QVERIFY(logText().contains(QStringLiteral("\r\n\r\nPath not found\r\n")));
        QVERIFY(win.tmrGetResult->isActive());
        // Neither list was pointed at its folder.
        QCOMPARE(win.flResults.Path(), QDir::currentPath());
        QCOMPARE(win.flRequests.Path(), QDir::currentPath());
    }

    void oneWindowPerProcessWithItsFieldsKept()
    {
        World w;
        frmMessageWindow *first = &w.window();
        QCOMPARE(&w.window(), first);
        frmMessageWindow::bolConnectAnnounced = true;
        first->DisplayMessage(S, QStringLiteral("before"));
        first->Unload();
        QVERIFY(!MessageWindowExists());
        // The window counts as gone right after Unload, but the object is deleted later. Sending
        // the deletion now makes sure that the single subwindow counted below is the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The next use creates the window afresh and runs its Load again.
        frmMessageWindow &second = w.window();
        QVERIFY(second.tmrGetResult->isActive());
        QCOMPARE(second.Text(), QString());
        QVERIFY(frmMessageWindow::bolConnectAnnounced);
        QCOMPARE(mdiMain::instance().mdiArea()->subWindowList().size(), 1);
        // A static field outlives the window and the test, so it is put back.
        frmMessageWindow::bolConnectAnnounced = false;
    }

    void alwaysShowWritesItsSetting()
    {
        World w;
        // Replaces World's 1 before the window loads, so that the box starts unticked and the
        // first click writes a 1.
        intAlwaysShowWindow = 0;
        frmMessageWindow &win = w.window();
        QVERIFY(!win.chkShow->isChecked());
        win.chkShow->click();
        QCOMPARE(platform::ReadSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow")),
                 std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(intAlwaysShowWindow, 1);
        win.chkShow->click();
        QCOMPARE(platform::GetSetting(kFormsApp, QStringLiteral("LIS_MessageWindow"), QStringLiteral("AlwaysShowWindow")),
                 QStringLiteral("0"));
        QCOMPARE(intAlwaysShowWindow, 0);
    }

    void theWarningPictureBlinks()
    {
        World w;
        platform::setInterval(QStringLiteral("tmrWarning"), 10);
        frmMessageWindow &win = w.window();
        win.Show_Warning_Symbol(true);
        QVERIFY(!win.pctReconnect->isHidden());
        QVERIFY(win.tmrWarning->isActive());
        QTRY_VERIFY(win.pctReconnect->isHidden());
        QTRY_VERIFY(!win.pctReconnect->isHidden());
        // Switching off must hide the picture in whichever half of the blink it falls, and stop
        // the timer, which could show it again.
        win.Show_Warning_Symbol(false);
        QVERIFY(win.pctReconnect->isHidden());
        QVERIFY(!win.tmrWarning->isActive());
    }

    void theAlarmPlaysTheProgramsWaveFile()
    {
        World w;
        frmMessageWindow &win = w.window();
        win.tmrAlarm_Timer();  // no file: the system's sound, nothing reported
        QVERIFY(win.Text().isEmpty());

        // A short silent wave file in the program folder.
        const QString wave = w.env.programFolder() + QStringLiteral("/ringout.wav");
        QVERIFY(writeSilentWave(wave));

        win.tmrAlarm_Timer();
        // The sound object is a child of the window and is found by its type. Its source shows
        // that the wave file was picked up on this call although the earlier one had found none.
        auto *sound = win.findChild<QSoundEffect *>();
        QVERIFY(sound);
        QCOMPARE(sound->source(), QUrl::fromLocalFile(wave));
        win.tmrAlarm_Timer();  // again at once: returns without waiting for the sound
        QVERIFY(win.Text().isEmpty());
    }

    void theHookSwitchesTheWindowsTimers()
    {
        World w;
        bolAlarmEnabled = true;
        bolAutoReconnect = true;
        HandleConnectionError(QStringLiteral("lost"));
        frmMessageWindow &win = w.window();
        QVERIFY(win.tmrAlarm->isActive());
        QVERIFY(win.tmrReconnectServer->isActive());
        QVERIFY(win.tmrWarning->isActive());
        QVERIFY(!win.pctReconnect->isHidden());
        QCOMPARE(win.Text().count(QStringLiteral("\r\n")), 2);
        bolAlarmEnabled = false;
        // The flags count anew at each error: with the alarm now disabled, the second error stops
        // the alarm timer that the first one started.
        HandleConnectionError(QStringLiteral("lost"));
        QVERIFY(!win.tmrAlarm->isActive());
    }
};

QTEST_MAIN(TestMessageWindow)
#include "tst_messagewindow.moc"

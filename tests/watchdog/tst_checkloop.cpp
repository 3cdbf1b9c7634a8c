/*
 * Runs the check passes of TfmMain against fake processes, windows, clock and launcher, and
 * compares the status, log lines, terminations and starts they leave. The table in passes_data()
 * gives each case one entry, a grace period and a list of ticks; passes() arranges the world and
 * the clock for each tick and then calls CheckApplications() itself. The ticks of a case share one
 * window, so what a pass remembers carries over to the next. Fresh fakes are made before each
 * case, and they must be in place before the window is opened. Two further tests use short
 * intervals to bring in the window's own timer.
 */
#include "WatchdogTestSupport.h"

#include "watchdog/TfmLog.h"
#include "watchdog/TfmMain.h"
#include "watchdog/TfmSettings.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kApp = QStringLiteral("/x/app");
const QString kCommand = QStringLiteral("\"/x/app\"");
// Decimal 1234. The log lines show ids as eight hexadecimal digits, so the first two instances
// appear as [000004D2] and [000004D3].
constexpr qint64 kFirstPid = 0x4D2;

// One pass of the check loop: the world before it and what it must leave behind.
struct Tick {
    int second;           // the clock, from the start of the case
    int instances;        // running instances of /x/app
    char windows;         // 'n' none, 'a' answering, 'h' not answering
    QString status;       // the status column after the pass
    QStringList log;      // the log lines of the pass
    int kills;            // processes terminated in the pass
    bool started;         // the command was started in the pass
};

// A negative delay switches double-checking off and stores 0 as CrashDelay; a delay of 0 or more
// switches it on with that many seconds.
TLzxApplication entry(bool notRunning, bool notResponding, bool kill, bool command, int delay = -1)
{
    TLzxApplication a;
    a.FileName = kApp;
    a.Enabled = true;
    a.CrashNotRunning = notRunning;
    a.CrashNotResponding = notResponding;
    a.KillIfHanged = kill;
    a.CommandEnabled = command;
    a.Command = kCommand;
    a.DelayEnabled = delay >= 0;
    a.CrashDelay = qMax(delay, 0);
    return a;
}

QString notRunning() { return kApp + QStringLiteral(" is not running"); }
QString treated() { return kApp + QStringLiteral(" will be treated as crashed/hanged"); }
QString recovered() { return kApp + QStringLiteral(" has recovered"); }
QString terminating() { return QStringLiteral("Terminating all instances of ") + kApp; }
QString executing() { return QStringLiteral("Executing a command : ") + kCommand; }

} // namespace

// Lets QTest carry these types through its data table; addColumn() and QFETCH do not compile
// without it.
Q_DECLARE_METATYPE(TLzxApplication)
Q_DECLARE_METATYPE(QList<Tick>)

class TestCheckLoop : public QObject {
    Q_OBJECT

    FakePlatform m_fakes;
    QTemporaryDir m_dir;

    // With the default of an hour the timer stays out of the way, so the passes a test calls
    // itself are the only ones.
    std::unique_ptr<TfmMain> window(int interval = 3600 * 1000)
    {
        return openWatchdog(m_fakes.platform(), m_dir.path() + QStringLiteral("/settings.ini"), interval);
    }

    // Puts the case's entry into the list as loading the settings does.
    static void add(TfmMain &w, const TLzxApplication &app) { w.ListView1->addTopLevelItem(new TLzxListItem(app)); }

    // Replaces the whole process and window lists. For 2 instances and 'h' it makes processes 1234
    // and 1235 with windows 12340 and 12350, both marked as hung.
    void setWorld(int instances, char windows)
    {
        // A process with the same file name in another folder is present in every world; passes()
        // checks that it is never terminated.
        m_fakes.processes->running = {{99, QStringLiteral("/other/app"), nullptr}};
        m_fakes.windows->windows.clear();
        m_fakes.windows->hung.clear();
        for (int i = 0; i < instances; ++i) {
            const qint64 pid = kFirstPid + i;
            m_fakes.processes->running.append({pid, kApp, nullptr});
            // The process stays in the list without a window, which the passes must still take as
            // running.
            if (windows == 'n')
                continue;
            m_fakes.windows->windows.append({quint32(pid * 10), pid, true, QStringLiteral("app")});
            if (windows == 'h')
                m_fakes.windows->hung.insert(quint32(pid * 10));
        }
    }

private Q_SLOTS:
    void init()
    {
        // New objects also set the clock back to its starting time and drop an onStart left by an
        // earlier test. A window opened earlier would go on using the old ones.
        m_fakes = FakePlatform();
        // Keeps lookups of the user's configuration folder inside the temporary folder.
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    void passes_data()
    {
        QTest::addColumn<TLzxApplication>("app");
        QTest::addColumn<int>("grace");
        QTest::addColumn<QList<Tick>>("ticks");

        // The wait counts from the last start of the command: at 59 s, 60 - 59 leaves 1, and at 60
        // s it starts again. After the start at 60 s, the crash at 70 s still has 60 - 10 = 50
        // seconds to wait. The finding is logged once per crash, not at each retry, and the
        // terminating line comes even with nothing to kill.
        QTest::newRow("not running with a command: started, retried after the grace period, recovers")
            << entry(true, false, true, true) << 60
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Executing command)", {notRunning(), treated(), terminating(), executing()}, 0, true},
                   {1, 0, 'n', "Crashed (Retry in 59 seconds)", {}, 0, false},
                   {59, 0, 'n', "Crashed (Retry in 1 seconds)", {}, 0, false},
                   {60, 0, 'n', "Crashed (Executing command)", {terminating(), executing()}, 0, true},
                   {61, 1, 'n', "Running", {recovered()}, 0, false},
                   // Down again within the grace period of the last command: it waits that out.
                   {70, 0, 'n', "Crashed (Retry in 50 seconds)", {notRunning(), treated()}, 0, false},
                   {120, 0, 'n', "Crashed (Executing command)", {terminating(), executing()}, 0, true},
               };
        QTest::newRow("not running without a command")
            << entry(true, false, false, false) << 60
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Not running)", {notRunning(), treated()}, 0, false},
                   {100, 0, 'n', "Crashed (Not running)", {}, 0, false},
               };
        // Expects the same as the case without a command: an empty command also means no retry
        // countdown.
        TLzxApplication empty = entry(true, false, false, true);
        empty.Command.clear();
        QTest::newRow("command enabled but empty: nothing is started")
            << empty << 60
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Not running)", {notRunning(), treated()}, 0, false},
                   {100, 0, 'n', "Crashed (Not running)", {}, 0, false},
               };
        // The kill and command options are on here, yet they have no effect until something counts
        // as a crash.
        QTest::newRow("not running is no crash unless asked for")
            << entry(false, true, true, true) << 60
            << QList<Tick>{{0, 0, 'n', "Not running", {}, 0, false}};
        // Second 9 appears twice, first down and then up: the last moment inside the 10-second
        // delay, where recovery must still prevent the start.
        QTest::newRow("double-check delay, recovered within it")
            << entry(true, false, true, true, 10) << 60
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Double-checking...)", {notRunning(), treated()}, 0, false},
                   {9, 0, 'n', "Crashed (Double-checking...)", {}, 0, false},
                   {9, 1, 'n', "Running", {recovered()}, 0, false},
               };
        // The delay is over at exactly 10 seconds, not one second later.
        QTest::newRow("double-check delay, still down after it")
            << entry(true, false, true, true, 10) << 60
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Double-checking...)", {notRunning(), treated()}, 0, false},
                   {10, 0, 'n', "Crashed (Executing command)", {terminating(), executing()}, 0, true},
               };
        // Both hung processes are terminated in the first pass. A second later they are still
        // listed as hung, but the grace period holds back another kill as well as another start.
        QTest::newRow("hung: one line per instance, killed and started in the same pass")
            << entry(false, true, true, true) << 60
            << QList<Tick>{
                   {0, 2, 'h', "Crashed (Executing command)",
                    {"Not responding : [000004D2] /x/app", "Not responding : [000004D3] /x/app", treated(),
                     terminating(), executing()}, 2, true},
                   {1, 2, 'h', "Crashed (Retry in 59 seconds)", {}, 0, false},
                   {2, 1, 'a', "Running", {recovered()}, 0, false},
               };
        QTest::newRow("answering windows, or none, are running")
            << entry(true, true, true, true) << 60
            << QList<Tick>{
                   {0, 1, 'a', "Running", {}, 0, false},
                   {1, 2, 'n', "Running", {}, 0, false},
               };
        // With neither action enabled there is nothing to wait for, so the status shows the
        // finding instead of a countdown, and the second pass logs nothing new.
        QTest::newRow("hung without kill or command keeps its finding")
            << entry(false, true, false, false) << 60
            << QList<Tick>{
                   {0, 1, 'h', "Crashed (Not Responding)", {"Not responding : [000004D2] /x/app", treated()}, 0, false},
                   {5, 1, 'h', "Crashed (Not Responding)", {}, 0, false},
               };
        // After 3 of 5 seconds 2 are left, and at 5 the command runs again. Killing is off in this
        // entry, so the terminating line is absent.
        QTest::newRow("grace period from the settings")
            << entry(true, false, false, true) << 5
            << QList<Tick>{
                   {0, 0, 'n', "Crashed (Executing command)", {notRunning(), treated(), executing()}, 0, true},
                   {3, 0, 'n', "Crashed (Retry in 2 seconds)", {}, 0, false},
                   {5, 0, 'n', "Crashed (Executing command)", {executing()}, 0, true},
               };
        // All crash options stay on, so only the cleared Enabled can keep this entry from being
        // logged and started.
        TLzxApplication off = entry(true, true, true, true);
        off.Enabled = false;
        QTest::newRow("unchecked entry is never started")
            << off << 60 << QList<Tick>{{0, 0, 'n', "Disabled", {}, 0, false}, {100, 0, 'n', "Disabled", {}, 0, false}};
    }

    void passes()
    {
        QFETCH(TLzxApplication, app);
        QFETCH(int, grace);
        QFETCH(QList<Tick>, ticks);
        auto w = window();
        w->GracePeriod = grace;
        add(*w, app);
        const QDateTime start = m_fakes.clock->now;
        // The log window keeps the lines of earlier passes, so each tick compares only those past
        // this count. The first case logs 4 lines at second 0, and its next tick looks from index
        // 4 on.
        int logged = 0;
        for (const Tick &t : ticks) {
            const QString at = QStringLiteral("at %1 s").arg(t.second);
            setWorld(t.instances, t.windows);
            m_fakes.clock->now = start.addSecs(t.second);
            // Ticks after second 0 fall 300 ms late. At tick 1 of the first case 1.3 seconds have
            // passed since the start, and the status must still say 59 seconds.
            m_fakes.clock->now = m_fakes.clock->now.addMSecs(t.second ? 300 : 0);  // fractions do not count
            // Emptied before each pass, so that kills and starts are counted for this tick alone.
            m_fakes.processes->terminated.clear();
            m_fakes.launcher->started.clear();

            w->CheckApplications();

            QCOMPARE(w->Item(0)->text(1), t.status);
            const QStringList log = logTexts(w->fmLog->Memo1->toPlainText());
            QCOMPARE(log.mid(logged), t.log);
            logged = log.size();
            QVERIFY2(m_fakes.processes->terminated.size() == t.kills, qPrintable(at));
            QVERIFY2(!m_fakes.processes->terminated.contains(99), "another program's process was ended");
            QCOMPARE(m_fakes.launcher->started, t.started ? QStringList{kCommand} : QStringList{});
        }
    }

    // The operator's tick in the list decides; the record's Enabled follows it only when saved.
    void theCheckBoxDecidesWhatIsChecked()
    {
        auto w = window();
        add(*w, entry(true, false, false, true));
        TLzxApplication unticked = entry(true, false, false, true);
        unticked.FileName = QStringLiteral("/x/other");
        add(*w, unticked);
        // The two entries disagree in opposite ways: the first is ticked but its record says
        // disabled, the second is unticked but its record says enabled.
        w->Item(0)->App.Enabled = false;
        w->Item(1)->setCheckState(0, Qt::Unchecked);
        setWorld(0, 'n');
        w->CheckApplications();
        QCOMPARE(w->Item(0)->text(1), QStringLiteral("Crashed (Executing command)"));
        QCOMPARE(w->Item(1)->text(1), QStringLiteral("Disabled"));
        // Both entries have the same command, so a start of the unticked one would show up as a
        // second item.
        QCOMPARE(m_fakes.launcher->started, QStringList{kCommand});
    }

    void shuttingDownStopsEveryCheck()
    {
        // At 10 ms the timer would have time for several passes during the wait below, so both a
        // direct call and the timer are covered.
        auto w = window(10);
        add(*w, entry(true, false, true, true));
        w->EndSession();
        QVERIFY(w->ShuttingDown);
        w->CheckApplications();
        QTest::qWait(100);
        // The text of an entry that no pass has dealt with yet.
        QCOMPARE(w->Item(0)->text(1), QStringLiteral("..."));
        QVERIFY(m_fakes.launcher->started.isEmpty());
        QVERIFY(!w->JvTimer1->isActive());
    }

    // The timer restarts after each pass and goes on while a modal dialog is open: the dialog
    // is closed by the third pass that starts the command; the long timer only ends a hang.
    void checksGoOnUnderAModalDialog()
    {
        auto w = window(20);
        // Without a grace period each pass starts the command again, and the starts can be counted
        // as passes. No setWorld() is needed, since the fresh fakes have no processes and the
        // entry is down.
        w->GracePeriod = 0;
        add(*w, entry(true, false, false, true));
        bool inDialog = false;
        int startsInDialog = 0;
        m_fakes.launcher->onStart = [&] {
            // Starts outside exec() are not counted, so the total shows only passes made while the
            // dialog was open.
            if (inDialog && ++startsInDialog == 3)
                w->fmSettings->reject();
        };
        // If the checks stopped under the dialog, this closes it after 30 seconds and the
        // comparison below fails instead of the test hanging.
        QTimer::singleShot(30000, w->fmSettings, &QDialog::reject);
        inDialog = true;
        w->fmSettings->exec();
        inDialog = false;
        QCOMPARE(startsInDialog, 3);
    }
};

QTEST_MAIN(TestCheckLoop)
#include "tst_checkloop.moc"

/*
 * Runs copies of a helper program as real processes, then looks them up, signals them and checks
 * what the process source, the window source and the watchdog make of it. Some tests call
 * SplitCommandLine, DetachedLauncher, ProcProcessSource or XcbWindowSource directly; the two
 * restart tests put a TfmMain on top, configured through a settings.ini that watchdog() writes
 * into m_dir. Processes, windows and log lines appear with a delay, so the helpers poll against a
 * deadline. Where a bystander runs, it shares the watched file name but not the path, and it has
 * to outlive the test.
 */
#include "WatchdogTestSupport.h"

#include "watchdog/TfmLog.h"
#include "watchdog/TfmMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPlainTextEdit>
#include <QTest>

#include <csignal>
#include <memory>

// The watchdog against real processes: /proc, signals, detached starts and, under a private X
// server, windows and the hang test.
class TestSystem : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The watched program and a bystander of the same file name in another folder, both running.
    struct WatchedAndBystander {
        // The initialisers run in the order of the declarations below, so both copies have to stay
        // declared above first and other, which call start() on them. The tests take a pid of 0 as
        // a failed start.
        WatchedAndBystander(const QString &name, const QString &title, const QString &otherTitle)
            : watched(name), bystander(name), first(watched.start(title)), other(bystander.start(otherTitle))
        {
        }
        HelperCopy watched;
        HelperCopy bystander;
        qint64 first;
        qint64 other;
    };

    // The test's own pid keeps a lookup by bare name from matching helpers of another run going on
    // at the same time: "match" under pid 4711 gives "lzxmatch-4711".
    static QString uniqueName(const char *what)
    {
        return QStringLiteral("lzx%1-%2").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid());
    }

    // Sorting makes comparisons independent of the order in which the source lists processes; an
    // expected list of several pids must be sorted too.
    static QList<qint64> pidsOf(const QList<ProcessEntry> &list)
    {
        QList<qint64> pids;
        for (const ProcessEntry &p : list)
            pids.append(p.pid);
        std::sort(pids.begin(), pids.end());
        return pids;
    }

    // Waits up to 10 seconds for a window of pid that also has its taskbar flag set; one seen
    // without the flag is polled again. The result belongs with the caller's windows list, so it
    // must not be used once that list is refilled or gone. Null means the deadline passed.
    static const TopLevelWindow *waitForWindow(XcbWindowSource &source, qint64 pid, QList<TopLevelWindow> &windows)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            windows = source.TopLevelWindows();
            const TopLevelWindow *w = FirstWindowOf(windows, pid);
            if (w && w->taskbar)
                return w;
            QTest::qWait(50);
        }
        return nullptr;
    }

    // Only FileName, Command and the two Crash flags of app reach the watchdog; any other field
    // set by a test has no effect here. GracePeriod is set on the opened object and not through
    // the file.
    std::unique_ptr<TfmMain> watchdog(const TLzxApplication &app)
    {
        // Each flag brings its own leading line break, which is why KillIfHanged=1 below ends
        // without one. A flag that is true is written as 1, one that is false as 0.
        const QByteArray flags = "\r\nCrashNotResponding=" + QByteArray::number(int(app.CrashNotResponding))
                                 + "\r\nCrashNotRunning=" + QByteArray::number(int(app.CrashNotRunning));
        writeFile(m_dir.path() + QStringLiteral("/settings.ini"),
                  "[Application0]\r\nFileName=" + app.FileName.toUtf8() + "\r\nEnabled=1\r\nCommand="
                      + app.Command.toUtf8() + "\r\nCommandEnabled=1\r\nKillIfHanged=1" + flags + "\r\n");
        auto w = openWatchdog(WatchdogPlatform::System(), m_dir.path() + QStringLiteral("/settings.ini"), 100);
        w->GracePeriod = 2;
        return w;
    }

    // Searches the whole log on each pass, so a line written before the call counts as well. A
    // second occurrence of the same line can therefore not be told from the first.
    static bool waitForLog(TfmMain &w, const QString &line, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (logTexts(w.fmLog->Memo1->toPlainText()).contains(line))
                return true;
            // qWait keeps the event loop turning; the watchdog lives in this thread and could not
            // log anything during a plain sleep.
            QTest::qWait(50);
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test function and data row. Configuration looked up
        // through the XDG variable then lands in the temporary folder, not in the user's own.
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("quoted path with blanks") << "\"/a b/c\" -x \"y z\"" << QStringList{"/a b/c", "-x", "y z"};
        QTest::newRow("runs of blanks and tabs") << "prog  a\tb " << QStringList{"prog", "a", "b"};
        // Quotes switch blank-splitting off and on without ending the part, so a, "b c" and d join
        // into one.
        QTest::newRow("quotes inside a part") << "a\"b c\"d" << QStringList{"ab cd"};
        // A pair of quotes opens a part even with nothing inside, whereas the trailing blank two
        // rows above adds none.
        QTest::newRow("empty quotes are an empty argument") << "prog \"\"" << QStringList{"prog", ""};
        QTest::newRow("no shell: metacharacters are plain text")
            << "prog ; rm -rf $HOME | x" << QStringList{"prog", ";", "rm", "-rf", "$HOME", "|", "x"};
        QTest::newRow("unterminated quote runs to the end") << "\"/a b" << QStringList{"/a b"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void commandLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, parts);
        QCOMPARE(SplitCommandLine(line), parts);
    }

    void launcherStartsDetached()
    {
        HelperCopy helper(uniqueName("launch"));
        DetachedLauncher launcher;
        QVERIFY(launcher.Start(helper.command()));
        // A true result from Start is not taken as proof: a process of the copy has to turn up as
        // well. The empty list means that no pid is left out.
        QVERIFY(helper.waitForNew({}, 10000) != 0);
        QVERIFY(!launcher.Start(QStringLiteral("\"") + m_dir.path() + QStringLiteral("/no such program\"")));
        QVERIFY(!launcher.Start(QString()));
    }

    // Matching by full path, by bare name and through a link; another path with the same file
    // name is never listed or ended, and neither is the watchdog itself.
    void processesByExecutable()
    {
        const QString name = uniqueName("match");
        WatchedAndBystander two(name, QString(), QString());
        const HelperCopy &a = two.watched;
        const qint64 pa = two.first;
        const qint64 pb = two.other;
        QVERIFY(pa && pb);

        ProcProcessSource source;
        QCOMPARE(pidsOf(source.ProcessesFor(a.path())), QList<qint64>{pa});
        QList<qint64> both{pa, pb};
        // Pids can wrap around, so the process started first need not have the lower number.
        std::sort(both.begin(), both.end());
        QCOMPARE(pidsOf(source.ProcessesFor(name)), both);
        const QString link = m_dir.path() + QStringLiteral("/link-to-a");
        // The link's file name differs from that of the program, so the lookup only succeeds if
        // the link is followed to its target.
        QVERIFY(QFile::link(a.path(), link));
        QCOMPARE(pidsOf(source.ProcessesFor(link)), QList<qint64>{pa});
        QCOMPARE(source.ProcessesFor(a.path()).front().exePath, a.path());
        // This process hosts the source and so plays the watchdog: it is running from that very
        // path, yet must not be listed.
        QVERIFY(source.ProcessesFor(QCoreApplication::applicationFilePath()).isEmpty());
        const QList<qint64> all = pidsOf(source.AllProcesses());
        QVERIFY(all.contains(pa) && all.contains(pb));
        QVERIFY(!all.contains(QCoreApplication::applicationPid()));

        for (const ProcessEntry &p : source.ProcessesFor(a.path()))
            source.Terminate(p);
        // Waiting for the end of pa first gives a stray signal time to show on pb before that is
        // checked.
        QVERIFY(waitUntilGone(pa, 5000));
        QVERIFY(isRunning(pb));
    }

    // A script is an instance when the kernel runs it from its "#!" line or an interpreter runs
    // it as its script, also by a relative path or a link; a program that only names it among
    // its arguments is not. The script waits on its input. "%p" stands for the script's path,
    // "%n" for its file name (run in its folder), "%l" for a link to it.
    void scriptsRunByAnInterpreter_data()
    {
        // Each argv starts with the program to run. launch() in the test below fills in the
        // placeholders separately for each copy.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<bool>("instance");
        const QByteArray sh = "#!/bin/sh\nread x\n";
        QTest::newRow("the kernel, from #!/bin/sh") << sh << QStringList{"%p", "a"} << true;
        QTest::newRow("the kernel, a relative path") << sh << QStringList{"./%n"} << true;
        QTest::newRow("the kernel, through a link") << sh << QStringList{"%l"} << true;
        QTest::newRow("the kernel, with the option of its #! line")
            << QByteArray("#!/bin/sh -e\nread x\n") << QStringList{"%p"} << true;
        // tail is no known interpreter: only the "#!" line makes this one.
        QTest::newRow("the kernel, an interpreter of its own")
            << QByteArray("#!/usr/bin/tail -f\n") << QStringList{"%p"} << true;
        // env replaces itself with sh, so the running program is neither env nor the script, while
        // the pid stays the same.
        QTest::newRow("the kernel, through env") << QByteArray("#!/usr/bin/env sh\nread x\n") << QStringList{"%p"} << true;
        QTest::newRow("sh by hand, a relative path") << QByteArray("read x\n") << QStringList{"sh", "%n"} << true;
        QTest::newRow("bash by hand, options first") << QByteArray("read x\n") << QStringList{"bash", "-e", "--", "%p"} << true;
        QTest::newRow("perl -w by hand") << QByteArray("<STDIN>;\n") << QStringList{"perl", "-w", "%n", "a"} << true;
        // The row exists only where python3 is installed at this path.
        if (QFile::exists(QStringLiteral("/usr/bin/python3")))
            QTest::newRow("python3 -u by hand") << QByteArray("import sys\nsys.stdin.read()\n")
                                                << QStringList{"/usr/bin/python3", "-u", "%p"} << true;
        // Ends up with the same arguments as the "#!/usr/bin/tail -f" row above. What differs is
        // the script's own first line, which names sh here, so tail is merely reading the file.
        QTest::newRow("tail -f names it") << sh << QStringList{"tail", "-f", "%p"} << false;
        // With -c the shell runs the text "read x"; the path after it only becomes that command's
        // $0.
        QTest::newRow("a shell's later argument") << sh << QStringList{"sh", "-c", "read x", "%p"} << false;
    }

    void scriptsRunByAnInterpreter()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, argv);
        QFETCH(bool, instance);
        // The bystander has the same file name in another folder and runs the same way.
        HelperCopy watched(uniqueName("script"), script);
        HelperCopy bystander(uniqueName("script"), script);
        // Works on a copy of argv because it runs once for each process. The working folder is
        // that of the copy, so the same relative "%n" means a different file in each process and
        // can only be resolved against that process's own folder.
        const auto launch = [&argv](const HelperCopy &copy, QProcess &process) {
            const QFileInfo file(copy.path());
            const QString link = file.path() + QStringLiteral("/link");
            QFile::link(copy.path(), link);
            QStringList args = argv;
            for (QString &arg : args)
                arg.replace(QStringLiteral("%p"), copy.path())
                    .replace(QStringLiteral("%n"), file.fileName())
                    .replace(QStringLiteral("%l"), link);
            process.setWorkingDirectory(file.path());
            // takeFirst() has run by the time start() is entered, and the list is passed by
            // reference, so start() sees only the remaining arguments.
            process.start(args.takeFirst(), args);
            return process.waitForStarted(5000);
        };
        // The input pipes stay open and nothing is written to them, which keeps the waiting
        // scripts alive. The QProcess destructor kills whatever still runs at the end of the row.
        QProcess process;
        QProcess other;
        QVERIFY(launch(watched, process) && launch(bystander, other));
        QTest::qWait(100);  // env runs the shell in its place

        ProcProcessSource source;
        const QList<ProcessEntry> list = source.ProcessesFor(watched.path());
        QCOMPARE(pidsOf(list), instance ? QList<qint64>{process.processId()} : QList<qint64>{});
        for (const ProcessEntry &p : list)
            source.Terminate(p);
        if (instance)
            QVERIFY(process.waitForFinished(5000));
        QCOMPARE(other.state(), QProcess::Running);
    }

    // A listed process that has ended is not signalled again through its old number.
    void terminateAfterTheEndTouchesNothing()
    {
        HelperCopy a(uniqueName("ended"));
        const qint64 pa = a.start();
        ProcProcessSource source;
        const QList<ProcessEntry> list = source.ProcessesFor(a.path());
        // Also guards list.front() below, which needs a non-empty list.
        QCOMPARE(list.size(), 1);
        ::kill(static_cast<pid_t>(pa), SIGKILL);
        // The entry was taken while the process lived and must be stale before Terminate gets it;
        // otherwise the call would simply end a live process.
        QVERIFY(waitUntilGone(pa, 5000));
        source.Terminate(list.front());  // must neither fail nor reach anything else
        QVERIFY(source.ProcessesFor(a.path()).isEmpty());
    }

    void killedProgramIsStartedAgain()
    {
        WatchedAndBystander two(uniqueName("restart"), QString(), QString());
        const HelperCopy &a = two.watched;
        const qint64 first = two.first;
        const qint64 bystander = two.other;
        QVERIFY(first && bystander);

        TLzxApplication app;
        app.FileName = a.path();
        app.Command = a.command();
        app.CrashNotRunning = true;
        auto w = watchdog(app);
        // The watchdog has to see the program running before the kill, so that the "is not
        // running" line can be put down to the kill.
        QTRY_COMPARE_WITH_TIMEOUT(w->Item(0)->text(1), QStringLiteral("Running"), 5000);

        ::kill(static_cast<pid_t>(first), SIGKILL);
        const qint64 second = a.waitForNew({first}, 5000);
        QVERIFY2(second != 0, "not started again within 5 seconds");
        QVERIFY(waitForLog(*w, a.path() + QStringLiteral(" is not running"), 1000));
        QVERIFY(waitForLog(*w, QStringLiteral("Executing a command : ") + a.command(), 1000));
        QTRY_COMPARE_WITH_TIMEOUT(w->Item(0)->text(1), QStringLiteral("Running"), 5000);
        QVERIFY(waitForLog(*w, a.path() + QStringLiteral(" has recovered"), 1000));
        // Exactly one process may be left: a second start would show up here as an extra pid.
        QCOMPARE(a.running(), QList<qint64>{second});
        QVERIFY(isRunning(bystander));
        w->EndSession();
    }

    void hangTestUnderX()
    {
        // Declared first, so the server is up before the helper and the window source need it and
        // is destroyed after them.
        XvfbServer x;
        if (!x.ok())
            QSKIP("Xvfb could not be started");
        HelperCopy a(uniqueName("window"));
        const qint64 pid = a.start(QStringLiteral("Lazarix test window"));
        QVERIFY(pid);
        XcbWindowSource source;
        QList<TopLevelWindow> windows;
        const TopLevelWindow *w = waitForWindow(source, pid, windows);
        QVERIFY2(w, "the helper's window did not appear");
        QCOMPARE(w->title, QStringLiteral("Lazarix test window"));
        // Copied out because w depends on the windows list, while the id is used until the end of
        // the test.
        const quint32 id = w->id;
        QVERIFY(source.Answers(id, 300));

        ::kill(static_cast<pid_t>(pid), SIGSTOP);
        QElapsedTimer t;
        t.start();
        QVERIFY(!source.Answers(id, 300));
        // A stopped process keeps its window on the server but cannot reply, so Answers has to use
        // up its limit of 300 ms and not give up early; the check allows 10 ms less.
        QVERIFY(t.elapsed() >= 290);
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        QVERIFY(source.Answers(id, 2000));  // a late answer to the first ping does not count twice
        QVERIFY(source.Answers(id, 300));

        // Without a display nothing is hung and no window is found.
        const QByteArray display = qgetenv("DISPLAY");
        // Has to happen before none is created, as source above already has its connection. The id
        // still names a live window there, yet without a display Answers reports true, the result
        // that leads to no kill.
        qunsetenv("DISPLAY");
        XcbWindowSource none;
        QVERIFY(none.TopLevelWindows().isEmpty());
        QVERIFY(none.Answers(id, 300));
        qputenv("DISPLAY", display);
    }

    void hungWindowIsKilledAndStartedAgain()
    {
        XvfbServer x;
        if (!x.ok())
            QSKIP("Xvfb could not be started");
        WatchedAndBystander two(uniqueName("hung"), QStringLiteral("watched"), QStringLiteral("bystander"));
        const HelperCopy &a = two.watched;
        const qint64 first = two.first;
        const qint64 bystander = two.other;
        QVERIFY(first && bystander);
        XcbWindowSource source;
        QList<TopLevelWindow> windows;
        QVERIFY(waitForWindow(source, first, windows));
        // Both windows must be up before the processes are stopped, since a stopped process can no
        // longer open one. This call refills windows, so the pointer from the previous call is
        // only tested, not kept.
        QVERIFY(waitForWindow(source, bystander, windows));

        TLzxApplication app;
        app.FileName = a.path();
        // The command carries the title too, so the program started in place of the hung one gets
        // the same argument.
        app.Command = a.command(QStringLiteral("watched"));
        app.CrashNotResponding = true;
        auto w = watchdog(app);
        QTRY_COMPARE_WITH_TIMEOUT(w->Item(0)->text(1), QStringLiteral("Running"), 5000);

        // The bystander hangs too, but it runs from another path.
        ::kill(static_cast<pid_t>(bystander), SIGSTOP);
        ::kill(static_cast<pid_t>(first), SIGSTOP);
        // The pid is logged in upper-case hexadecimal, padded with zeros to eight digits: 4711
        // becomes [00001267].
        const QString line = QStringLiteral("Not responding : [%1] %2")
                                 .arg(QString::number(first, 16).toUpper().rightJustified(8, QLatin1Char('0')), a.path());
        QVERIFY2(waitForLog(*w, line, 5000), qPrintable(w->fmLog->Memo1->toPlainText()));
        QVERIFY(waitForLog(*w, QStringLiteral("Terminating all instances of ") + a.path(), 1000));
        // A stopped process does not act on SIGTERM until it is continued, whereas SIGKILL ends it
        // at once. The wait therefore fails if the watchdog does no more than ask politely.
        QVERIFY(waitUntilGone(first, 5000));
        QVERIFY(a.waitForNew({first}, 5000) != 0);
        QVERIFY(isRunning(bystander));
        w->EndSession();
        ::kill(static_cast<pid_t>(bystander), SIGCONT);
    }
};

// With Qt Widgets linked, QTEST_MAIN creates the QApplication that the watchdog's widgets need.
// The moc file has to be included because the Q_OBJECT class is defined in a .cpp file and not in
// a header.
QTEST_MAIN(TestSystem)
#include "tst_system.moc"

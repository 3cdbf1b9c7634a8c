#pragma once

#include "watchdog/WatchdogPlatform.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A shell script that does what the helper program does: it notes its id in the pid file
// beside it, holds none of the test's channels open, and ends by itself after a minute.
extern const QByteArray kShellHelper;

// A copy of the test helper program at a path of its own, so that the watchdog can be pointed
// at it without any other process matching; or, given a script, that script there. Every
// process that ran from the copy wrote its id to the copy's pid file; they are ended by those
// ids when the copy goes.
class HelperCopy {
public:
    explicit HelperCopy(const QString &fileName = QStringLiteral("lzxhelper"), const QByteArray &script = {});
    ~HelperCopy();
    HelperCopy(const HelperCopy &) = delete;
    HelperCopy &operator=(const HelperCopy &) = delete;

    QString path() const { return m_path; }
    QString pidFile() const { return m_path + QStringLiteral(".pids"); }
    // The command line the watchdog runs: the quoted path, and the helper's options.
    QString command(const QString &windowTitle = QString()) const;
    // Starts one instance directly (detached, like the watchdog does) and waits for its id.
    qint64 start(const QString &windowTitle = QString());
    QList<qint64> pids() const;
    // Ids of the instances that still run (zombies do not): the copy is their executable, or
    // one of their arguments names it.
    QList<qint64> running() const;
    // Waits until an instance other than those in `known` runs; 0 when none came in time.
    qint64 waitForNew(const QList<qint64> &known, int timeoutMs) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

bool isRunning(qint64 pid);
bool waitUntilGone(qint64 pid, int timeoutMs);

// A private X server on a free display for the test's lifetime; DISPLAY points at it.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    bool ok() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
    QByteArray m_oldDisplay;
};

// Fakes of the system for driving the check loop by hand.
struct FakeProcesses : ProcessSource {
    QList<ProcessEntry> running;  // every process; ProcessesFor filters by ExeMatches
    QList<qint64> terminated;
    QList<ProcessEntry> ProcessesFor(const QString &fileName) override;
    QList<ProcessEntry> AllProcesses() override { return running; }
    void Terminate(const ProcessEntry &p) override { terminated.append(p.pid); }
};

struct FakeWindows : WindowSource {
    QList<TopLevelWindow> windows;
    QSet<quint32> hung;
    QList<TopLevelWindow> TopLevelWindows() override { return windows; }
    bool Answers(quint32 window, int) override { return !hung.contains(window); }
};

struct FakeClock : WatchdogClock {
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(8, 0, 0), Qt::UTC);
    QDateTime Now() override { return now; }
};

struct FakeLauncher : Launcher {
    QStringList started;
    std::function<void()> onStart;  // runs after each start, inside the check pass
    bool Start(const QString &commandLine) override
    {
        started.append(commandLine);
        if (onStart)
            onStart();
        return true;
    }
};

struct FakePlatform {
    std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    WatchdogPlatform platform() const { return {processes, windows, clock, launcher}; }
};

class TfmMain;
// A main window on `platform` with its settings file at settingsPath, checking every `interval`
// ms: an hour unless asked, since most tests run the passes themselves.
std::unique_ptr<TfmMain> openWatchdog(const WatchdogPlatform &platform, const QString &settingsPath,
                                      int interval = 3600 * 1000);

QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);
// The texts of the log window's lines, each without its time and TAB.
QStringList logTexts(const QString &memo);

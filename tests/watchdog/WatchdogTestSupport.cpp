/*
 * Supplies the watchdog tests with real helper processes, a private X server, a filtered fake
 * process list and a ready-made main window. Started helpers add their ids to a pid file;
 * HelperCopy reads it back, checks the ids against /proc to see which still run from its path, and
 * polls that result to notice a new instance or to clean up. XvfbServer changes DISPLAY for the
 * whole process and restores it at the end, so it has to exist before anything that reads the
 * variable.
 */
#include "WatchdogTestSupport.h"

#include "watchdog/TfmMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <csignal>

namespace {

// Gives "" when the link cannot be read, as for an ended process or a zombie; isRunning() rests on
// that.
QString procExe(qint64 pid)
{
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // Linux adds this ten-character suffix once the executable's file is removed; without the cut,
    // a process that outlived its file would no longer match its path.
    if (exe.endsWith(QStringLiteral(" (deleted)")))
        exe.chop(10);
    return exe;
}

// Whether the process runs from `path`: as its executable, or named by an argument (a script).
bool runsFrom(qint64 pid, const QString &path)
{
    if (procExe(pid) == path)
        return true;
    // A script's executable is its shell, so the arguments are searched instead. Relative ones
    // count from the process's working folder: ./h.sh in /tmp/a becomes /tmp/a/h.sh. The arguments
    // in cmdline end in NUL bytes, hence the empty piece to skip.
    const QString folder = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
    for (const QByteArray &arg : readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0'))
        if (!arg.isEmpty() && QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromLocal8Bit(arg))) == path)
            return true;
    return false;
}

} // namespace

// Short sleeps, so that the one running when the script is killed soon ends as well.
const QByteArray kShellHelper = "#!/bin/sh\n"
                                "exec </dev/null >/dev/null 2>&1\n"
                                "echo $$ >> \"$0.pids\"\n"
                                "n=0\n"
                                "while [ $n -lt 60 ]; do sleep 1; n=$((n + 1)); done\n";

HelperCopy::HelperCopy(const QString &fileName, const QByteArray &script)
{
    m_path = m_dir.path() + QLatin1Char('/') + fileName;
    if (script.isEmpty())
        QFile::copy(qEnvironmentVariable("LAZARIX_TEST_HELPER"), m_path);
    else
        writeFile(m_path, script);
    // A script just written has no execute permission, and without it neither the tests nor the
    // watchdog could start it.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

HelperCopy::~HelperCopy()
{
    // End only our own instances, by their ids, and only while the id is still ours.
    for (qint64 pid : pids())
        if (runsFrom(pid, m_path))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    // All instances are killed before the first wait, so they end side by side. The temporary
    // folder goes only after this body, which keeps the pid file readable here.
    for (qint64 pid : pids())
        waitUntilGone(pid, 2000);
}

QString HelperCopy::command(const QString &windowTitle) const
{
    QString command = QLatin1Char('"') + m_path + QLatin1Char('"');
    if (!windowTitle.isEmpty())
        command += QStringLiteral(" --window \"%1\"").arg(windowTitle);
    return command;
}

qint64 HelperCopy::start(const QString &windowTitle)
{
    // Taken before the start: a quick instance could otherwise already be in the list and never
    // count as new.
    const QList<qint64> before = pids();
    QStringList args = SplitCommandLine(command(windowTitle));
    const QString program = args.takeFirst();
    if (!QProcess::startDetached(program, args))
        return 0;
    return waitForNew(before, 10000);
}

QList<qint64> HelperCopy::pids() const
{
    QList<qint64> list;
    for (const QByteArray &line : readFile(pidFile()).split('\n'))
        if (!line.isEmpty())
            list.append(line.toLongLong());
    return list;
}

QList<qint64> HelperCopy::running() const
{
    QList<qint64> list;
    for (qint64 pid : pids())
        if (runsFrom(pid, m_path))
            list.append(pid);
    return list;
}

// An instance is noticed only after it has written its id to the pid file, so a start that fails
// before that ends in the timeout and 0.
qint64 HelperCopy::waitForNew(const QList<qint64> &known, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (qint64 pid : running())
            if (!known.contains(pid))
                return pid;
        QTest::qWait(50);
    }
    return 0;
}

bool isRunning(qint64 pid)
{
    return !procExe(pid).isEmpty();
}

bool waitUntilGone(qint64 pid, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (isRunning(pid)) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

XvfbServer::XvfbServer()
{
    // An unset variable gives a null array, which tells the destructor to remove DISPLAY again
    // rather than set it empty.
    m_oldDisplay = qgetenv("DISPLAY");
    // -displayfd picks a free display number and tells it on standard output.
    m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("800x600x24")});
    if (!m_process.waitForStarted(5000))
        return;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Waiting for the newline keeps a half-read number from being used. The loop also ends after
    // 10 seconds or when the server stops; with no output at all, ok() stays false and DISPLAY is
    // left alone.
    while (!out.contains('\n') && t.elapsed() < 10000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (number.isEmpty())
        return;
    // Output of "99" and a newline gives the display ":99".
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    qputenv("DISPLAY", m_display.toLatin1());
}

XvfbServer::~XvfbServer()
{
    // The server is asked to end first and killed only if it has not done so within 5 seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    if (m_oldDisplay.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_oldDisplay);
}

QList<ProcessEntry> FakeProcesses::ProcessesFor(const QString &fileName)
{
    QList<ProcessEntry> list;
    for (const ProcessEntry &p : running)
        if (ExeMatches(fileName, p.exePath))
            list.append(p);
    return list;
}

std::unique_ptr<TfmMain> openWatchdog(const WatchdogPlatform &platform, const QString &settingsPath, int interval)
{
    TfmMain::Options options;
    options.SettingsPath = settingsPath;
    options.ExePath = QStringLiteral("/opt/quorvel/lazarix");
    options.CheckInterval = interval;
    return std::make_unique<TfmMain>(platform, options);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, so HelperCopy::pids() gives an empty list before the first
    // instance has written its id.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList logTexts(const QString &memo)
{
    QStringList texts;
    // Everything after the first TAB is kept, later TABs included; a line without one yields an
    // empty text.
    for (const QString &line : memo.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts.append(line.section(QLatin1Char('\t'), 1));
    return texts;
}

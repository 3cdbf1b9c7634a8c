#include "watchdog/ProcessSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct ProcessHandle {
    int pidfd = -1;
    quint64 startTime = 0;  // kept for kernels without pidfd
    ~ProcessHandle()
    {
        if (pidfd >= 0)
            ::close(pidfd);
    }
};

namespace {

const QString kDeleted = QStringLiteral(" (deleted)");

// The executable of a process of our own user; empty for other users, kernel threads and zombies.
QString ownExePath(qint64 pid)
{
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || st.st_uid != ::geteuid())
        return {};
    QString exe = QFile::symLinkTarget(QString::fromLatin1(dir + "/exe"));
    // A program replaced on disk while it runs is still that program.
    if (exe.endsWith(kDeleted))
        exe.chop(kDeleted.size());
    return exe;
}

// Field 22 of /proc/PID/stat: the start time, which tells a reused process number apart.
quint64 startTimeOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toULongLong() : 0;
}

bool hasExited(int pidfd)
{
    pollfd p{pidfd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The programs that run a script given as their first argument that is no option: the shells
// and the common script languages, by the file name of the real executable (/bin/sh is dash).
const QRegularExpression kInterpreter(QStringLiteral(
    "^(sh|ash|dash|bash|ksh|ksh93|mksh|zsh|python[0-9.]*|perl[0-9.]*|ruby[0-9.]*|php[0-9.]*|node|tclsh[0-9.]*|lua[0-9.]*)$"));

QStringList commandLineOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList argv;
    if (!bytes.isEmpty())
        for (const QByteArray &arg : bytes.split('\0'))
            argv.append(QFile::decodeName(arg));
    return argv;
}

// A script path from a command line as the executable's path would name it: against the
// process's working folder, its links resolved (as it stands when the file has gone).
QString resolvedPath(qint64 pid, const QString &arg)
{
    if (arg.isEmpty())
        return {};
    QString path = arg;
    if (!QDir::isAbsolutePath(path)) {
        const QString folder = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
        if (folder.isEmpty())
            return {};
        path = folder + QLatin1Char('/') + path;
    }
    path = QDir::cleanPath(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// The interpreter on a script's "#!" line and the line's one optional argument, split as the
// kernel splits them (at blanks and tabs); nothing for a file that is no script. Only regular
// files are opened, so that a pipe or a device named on a command line is never read.
std::optional<std::pair<QString, QString>> hashBangOf(const QString &path)
{
    static const QRegularExpression line(QStringLiteral("^#![ \\t]*([^ \\t]+)[ \\t]*(.*?)[ \\t]*$"));
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // As much as the kernel reads.
    const QRegularExpressionMatch m = line.match(QFile::decodeName(f.read(256)).section(QLatin1Char('\n'), 0, 0));
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1), m.captured(2)};
}

// Whether the process is an interpreter running a script that `wanted` accepts. Two forms count:
// the kernel's for a "#!" line (the line's interpreter, its argument when it has one, the
// script), checked against the script's own line, and an interpreter's first argument that is no
// option ("--" ends the options). Any other argument is data: `tail -f script` runs no script.
bool runsScript(qint64 pid, const QString &exePath, const std::function<bool(const QString &)> &wanted)
{
    const QStringList argv = commandLineOf(pid);
    // An argument is resolved (a link read, a path made real) once, when it is first asked for.
    std::vector<std::optional<QString>> resolved(static_cast<size_t>(argv.size()));
    const auto path = [&](int i) -> const QString & {
        std::optional<QString> &at = resolved[static_cast<size_t>(i)];
        if (!at)
            at = resolvedPath(pid, argv[i]);
        return *at;
    };
    for (int i = 1; i <= 2 && i < argv.size(); ++i) {
        const QString &script = path(i);
        if (!wanted(script))
            continue;
        const auto line = hashBangOf(script);
        if (line && argv[0] == line->first && (line->second.isEmpty() ? i == 1 : i == 2 && argv[1] == line->second))
            return true;
    }
    if (!kInterpreter.match(QFileInfo(exePath).fileName()).hasMatch())
        return false;
    for (int i = 1; i < argv.size(); ++i) {
        if (argv[i] == QLatin1String("--"))
            return i + 1 < argv.size() && wanted(path(i + 1));
        if (argv[i].size() < 2 || !argv[i].startsWith(QLatin1Char('-')))
            return wanted(path(i));
    }
    return false;
}

QList<ProcessEntry> listProcesses(const QString *fileName)
{
    QString canonical;
    if (fileName && fileName->contains(QLatin1Char('/')))
        canonical = QFileInfo(*fileName).canonicalFilePath();

    QList<ProcessEntry> list;
    const qint64 self = ::getpid();
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        if (!fileName) {
            const QString exe = ownExePath(pid);
            if (!exe.isEmpty())
                list.append({pid, exe, nullptr});
            continue;
        }
        const auto matches = [&](const QString &path) {
            return ExeMatches(*fileName, path) || (!canonical.isEmpty() && path == canonical);
        };
        const auto isInstance = [&](QString *exe) {
            *exe = ownExePath(pid);
            return !exe->isEmpty() && (matches(*exe) || runsScript(pid, *exe, matches));
        };
        QString exe;
        if (!isInstance(&exe))
            continue;
        // Take hold of the process first, then check again that it is the one we matched.
        auto handle = std::make_shared<ProcessHandle>();
        handle->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        handle->startTime = startTimeOf(pid);
        if (!isInstance(&exe) || (handle->pidfd >= 0 && hasExited(handle->pidfd)))
            continue;
        list.append({pid, exe, std::move(handle)});
    }
    return list;
}

} // namespace

bool ExeMatches(const QString &fileName, const QString &exePath)
{
    if (fileName.isEmpty() || exePath.isEmpty())
        return false;
    if (fileName.contains(QLatin1Char('/')) && exePath.contains(QLatin1Char('/')))
        return fileName == exePath;
    return QFileInfo(fileName).fileName() == QFileInfo(exePath).fileName();
}

QList<ProcessEntry> ProcProcessSource::ProcessesFor(const QString &fileName)
{
    return listProcesses(&fileName);
}

QList<ProcessEntry> ProcProcessSource::AllProcesses()
{
    return listProcesses(nullptr);
}

void ProcProcessSource::Terminate(const ProcessEntry &process)
{
    const ProcessHandle *h = process.handle.get();
    if (!h)
        return;
    if (h->pidfd >= 0) {
        ::syscall(SYS_pidfd_send_signal, h->pidfd, SIGKILL, nullptr, 0);
        return;
    }
    // No pidfd on this kernel: signal the number only while it still names the same process.
    if (startTimeOf(process.pid) == h->startTime && ownExePath(process.pid) == process.exePath)
        ::kill(static_cast<pid_t>(process.pid), SIGKILL);
}

#include "watchdog/ProcessSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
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
        const auto matches = [&](const QString &exe) {
            return ExeMatches(*fileName, exe) || (!canonical.isEmpty() && exe == canonical);
        };
        if (!matches(ownExePath(pid)))
            continue;
        // Take hold of the process first, then check again that it is the one we matched.
        auto handle = std::make_shared<ProcessHandle>();
        handle->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        handle->startTime = startTimeOf(pid);
        const QString exe = ownExePath(pid);
        if (!matches(exe) || (handle->pidfd >= 0 && hasExited(handle->pidfd)))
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

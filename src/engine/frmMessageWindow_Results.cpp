// The result-file poll: every tick checks the inbound folder and stores each result file found there.
#include "frmMessageWindow.h"

#include "core/ProgramSettings.h"
#include "core/ServerClock.h"
#include "core/WriteLog.h"
#include "core/modFiles.h"
#include "hl7/MessageDef.h"

#include "platform/Ansi.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kQuorvel = QStringLiteral("QUORVEL");
const QString kSource = QStringLiteral("QUORVEL: ");

// Which file a name stood for when it was read: a file written anew under the same name is
// another file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileIdentity identityOf(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// Files whose results were stored but which could not be deleted or moved afterwards. Storing them
// again would enter their results twice: later passes only retry the removal. Kept for the run.
QHash<QString, FileIdentity> appliedNotRemoved;

// A pass yields before each file and inside result storage; a tick that comes meanwhile (someone
// switched the timer on again) must not start a second pass over the same files.
bool passRunning = false;

class RunningPass {
public:
    RunningPass() { passRunning = true; }
    ~RunningPass() { passRunning = false; }
    RunningPass(const RunningPass &) = delete;
    RunningPass &operator=(const RunningPass &) = delete;
};

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The whole file as it is on disk, and which file that was.
QByteArray readWhole(const QString &path, FileIdentity &identity)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(errno);
    QByteArray bytes;
    struct stat st {};
    int failure = ::fstat(fd, &st) == 0 ? 0 : errno;
    char buffer[65536];
    while (failure == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            failure = errno;
    }
    ::close(fd);
    if (failure != 0)
        throw FileError(failure);
    identity = identityOf(st);
    return bytes;
}

void removeOrThrow(const QString &path)
{
    if (::unlink(encoded(path).constData()) != 0)
        throw FileError(errno);
}

void moveOrThrow(const QString &from, const QString &to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0)
        return;
    if (errno != EXDEV)
        throw FileError(errno);
    // An archive folder on another file system: copy, then remove the original.
    if (!QFile::copy(from, to))
        throw FileError(EIO);
    removeOrThrow(from);
}

// An applied file leaves the inbound folder: deleted, or moved into the archive folder, where it
// replaces a file of its name.
void removeApplied(const QString &path, const QString &name)
{
    if (!bolMoveFile) {
        removeOrThrow(path);
        return;
    }
    const QString target = strMoveFileDir + QLatin1Char('/') + name;
    if (QFileInfo::exists(target))
        removeOrThrow(target);
    moveOrThrow(path, target);
}

// True when the file is one this run stored already; its removal is then tried once more.
bool retryRemoval(const QString &path, const QString &name)
{
    const auto it = appliedNotRemoved.constFind(path);
    if (it == appliedNotRemoved.cend())
        return false;
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0 || !(identityOf(st) == it.value())) {
        appliedNotRemoved.erase(it);
        return false;
    }
    removeApplied(path, name);
    appliedNotRemoved.remove(path);
    return true;
}
} // namespace

void frmMessageWindow::tmrGetResult_Timer()
{
    // Storing now would join the result transaction that is open, or pass over files that the
    // running pass still holds: the next tick takes them.
    if (passRunning || ResultTransactionOpen())
        return;
    try {
        // The configured folder: a list that Load could not point at it (the folder was missing
        // then) still shows the process's current folder, whose files are no results.
        const QString folder = strResultDir;
        if (QFileInfo(folder).isDir()) {
            if (flResults.Path() != folder)
                flResults.setPath(folder);
            else
                flResults.Refresh();
            flRequests.Refresh();
            Show_Warning_Symbol(false);
            ReadHL7File();
        } else {
            tmrAlarm_Timer();
            Show_Warning_Symbol(true);
            const QString text = QStringLiteral("Results directory is missing ---> ") + folder;
            DisplayMessage(kSource, text);
            WriteLog(kQuorvel, text, LogError, kQuorvel, kQuorvel);
        }
    } catch (const platform::Error &e) {
        ReportCommunicationError(e.description());
    }
}

void frmMessageWindow::ReadHL7File()
{
    if (passRunning)
        return;
    const RunningPass running;
    QPointer<frmMessageWindow> self(this);
    tmrGetResult->stop();

    const QString folder = flResults.Path();
    QStringList names;
    for (int i = 0; i < flResults.ListCount(); ++i)
        names << flResults.List(i);

    QString path;
    bool failed = false;
    QString failure;
    try {
        for (const QString &name : names) {
            QCoreApplication::processEvents();
            // Unloaded meanwhile: the next window's poll takes the files.
            if (!self)
                return;
            EnableDisconnectExit(false);
            path = folder + QLatin1Char('/') + name;
            if (retryRemoval(path, name))
                continue;
            if (ResultTransactionOpen())
                break;

            FileIdentity identity;
            QString text = platform::fromAnsi(readWhole(path, identity));
            text.remove(QLatin1Char('\n'));
            text.replace(QLatin1Char('\''), QLatin1Char('`'));
            if (!objMessageDef().HandleInput(text))
                continue;  // it has reported its error; the file is read again at the next tick

            // Stored and committed: from here on only its removal may be tried again.
            appliedNotRemoved.insert(path, identity);
            if (self) {
                DisplayMessage(kSource, QStringLiteral("Successfully Parsed HL7 File - > '") + path + QLatin1Char('\''));
                if (self)
                    DisplayMessage(QStringLiteral("HOST :"), text);
            }
            WriteLog(QStringLiteral("HOST"), text, LogResult, kQuorvel, kQuorvel);
            removeApplied(path, name);
            appliedNotRemoved.remove(path);
        }
    } catch (const platform::Error &e) {
        failed = true;
        failure = e.description();
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromLocal8Bit(e.what());
    }

    if (failed) {
        if (self)
            tmrGetResult->start();
        HandleConnectionError(failure);
        MessageWindow().DisplayMessage(kSource, QStringLiteral("Error Reading HL7 File ") + path);
        WriteLog(kQuorvel, failure, LogError, kQuorvel, kQuorvel);
        return;
    }
    if (!self)
        return;
    EnableDisconnectExit(true);
    tmrGetResult->start();
}

// The result-file poll: every tick checks the inbound folder and stores each result file found there.
#include "frmMessageWindow.h"
#include "EngineNames.h"

#include "core/ConnectionError.h"
#include "core/ProgramSettings.h"
#include "core/WriteLog.h"
#include "core/modFiles.h"
#include "hl7/MessageDef.h"

#include "platform/Ansi.h"
#include "platform/Error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
using namespace EngineNames;

// Files whose results were stored but which could not be deleted or moved afterwards, with the
// digest of what was stored. Storing them again would enter their results twice: later passes only
// retry the removal. A file of that name with other content is a new file. Kept for the run.
QHash<QString, QByteArray> appliedNotRemoved;

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// A pass yields before each file and inside result storage; a tick that comes meanwhile (someone
// switched the timer on again) must not start a second pass over the same files.
bool passRunning = false;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The error of a call on one file: a file that is not there is "File not found".
platform::Error fileCallError(int code)
{
    if (code == ENOENT)
        return platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
    return FileError(code);
}

// The whole file as it is on disk.
QByteArray readWhole(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileCallError(errno);
    QByteArray bytes;
    int failure = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            failure = errno;
            break;
        }
    }
    ::close(fd);
    if (failure != 0)
        throw FileError(failure);
    return bytes;
}

void removeOrThrow(const QString &path)
{
    if (::unlink(encoded(path).constData()) != 0)
        throw fileCallError(errno);
}

// Moves the file, replacing a file of its name at the target (rename does that in one step).
void moveOrThrow(const QString &from, const QString &to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0)
        return;
    if (errno != EXDEV)
        throw FileError(errno);
    // An archive folder on another file system: copy, then remove the original.
    if (QFileInfo::exists(to))
        removeOrThrow(to);
    if (!QFile::copy(from, to))
        throw FileError(EIO);
    removeOrThrow(from);
}

// An applied file leaves the inbound folder: deleted, or moved into the archive folder.
void removeApplied(const QString &path, const QString &name)
{
    if (bolMoveFile)
        moveOrThrow(path, strMoveFileDir + QLatin1Char('/') + name);
    else
        removeOrThrow(path);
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
            WriteErrorLog(text);
        }
    } catch (const platform::Error &e) {
        ReportCommunicationError(e.description());
    }
}

void frmMessageWindow::ReadHL7File()
{
    if (passRunning)
        return;
    passRunning = true;
    const auto passEnded = qScopeGuard([] { passRunning = false; });
    // Other handlers run in the yields, and one of them may unload this window.
    QPointer<frmMessageWindow> self(this);
    tmrGetResult->stop();

    const QString folder = flResults.Path();
    QStringList names;
    for (int i = 0; i < flResults.ListCount(); ++i)
        names << flResults.List(i);

    QString path;
    std::optional<QString> failure;
    try {
        for (const QString &name : names) {
            // Unloaded meanwhile: the next window's poll takes the files.
            if (!Yield(self))
                return;
            EnableDisconnectExit(false);
            path = folder + QLatin1Char('/') + name;
            if (ResultTransactionOpen())
                break;

            const QByteArray bytes = readWhole(path);
            const QByteArray digest = digestOf(bytes);
            if (appliedNotRemoved.value(path) == digest) {
                removeApplied(path, name);
                appliedNotRemoved.remove(path);
                continue;
            }
            appliedNotRemoved.remove(path);

            // A NUL byte is no text: the database refuses it, and the file would fail at every pass.
            QString text = platform::fromAnsi(QByteArray(bytes).replace('\0', QByteArray()));
            // Segments end by CR: the LF of a CR LF goes; a LF alone ends its segment like a CR,
            // so that a file of mixed line ends neither glues two segments nor loses one.
            text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
            text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            text.replace(QLatin1Char('\''), QLatin1Char('`'));
            if (!objMessageDef().HandleInput(text, Acknowledgements()))
                continue;  // it has reported its error; the file is read again at the next tick

            // Stored and committed: from here on only its removal may be tried again.
            appliedNotRemoved.insert(path, digest);
            if (Loaded(self)) {
                DisplayMessage(kSource, QStringLiteral("Successfully Parsed HL7 File - > '") + path + QLatin1Char('\''));
                DisplayMessage(QStringLiteral("HOST :"), text);
            }
            WriteLog(QStringLiteral("HOST"), text, LogResult, kQuorvel, kQuorvel);
            // The storage yielded: a new file may have been written under this name meanwhile.
            // Removing it would lose its results unread; it stays for the next tick.
            if (digestOf(readWhole(path)) != digest) {
                appliedNotRemoved.remove(path);
                continue;
            }
            removeApplied(path, name);
            appliedNotRemoved.remove(path);
        }
    } catch (const std::exception &e) {
        failure = describe(e);
    }

    if (failure) {
        if (Loaded(self))
            tmrGetResult->start();
        HandleConnectionError(*failure);
        MessageWindow().DisplayMessage(kSource, QStringLiteral("Error Reading HL7 File ") + path);
        WriteErrorLog(*failure);
        return;
    }
    if (!Loaded(self))
        return;
    EnableDisconnectExit(true);
    tmrGetResult->start();
}

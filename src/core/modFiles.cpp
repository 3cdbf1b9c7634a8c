#include "modFiles.h"

#include "ActivityWindow.h"
#include "ConnectionError.h"
#include "ProgramName.h"
#include "ProgramSettings.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using ProgramName::kSource;
const QString kExtension = QStringLiteral(".hl7");

// A name from a received block or the database becomes one plain file name: nothing in it can
// reach another folder or make a name the file system refuses.
QString cleanFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString s = name;
    for (QChar &c : s)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return s;
}

// The UTF-8 length of a file name, as the file system counts it.
qsizetype encodedLength(QStringView name)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// The first characters of name that fit in the given UTF-8 length, never half a character.
QString leftFitting(const QString &name, qsizetype maxBytes)
{
    qsizetype n = 0;
    qsizetype bytes = 0;
    while (n < name.size()) {
        const qsizetype width = name[n].isHighSurrogate() && n + 1 < name.size() && name[n + 1].isLowSurrogate() ? 2 : 1;
        bytes += encodedLength(QStringView(name).mid(n, width));
        if (bytes > maxBytes)
            break;
        n += width;
    }
    return name.left(n);
}

// The name part of a spooled result: a control id from a peer made a plain file name that the
// poll lists (not hidden) and that fits the file system's 255 bytes beside the time, a counter and
// the extension. A name cut short carries a digest of the whole id, so that two long ids that
// begin alike still get names of their own.
QString resultFileName(const QString &controlId)
{
    constexpr qsizetype kMaxNameBytes = 255 - 15 - 5 - 4;  // "-mmddyyyyHHMMSS", "-9999", ".hl7"
    QString name = cleanFileName(controlId);
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    if (encodedLength(name) <= kMaxNameBytes)
        return name;
    const QString digest = QLatin1Char('~')
                           + QString::fromLatin1(QCryptographicHash::hash(controlId.toUtf8(), QCryptographicHash::Sha256)
                                                     .toHex()
                                                     .left(16));
    return leftFitting(name, kMaxNameBytes - digest.size()) + digest;
}

QString inFolder(const QString &folder, const QString &fileName)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + fileName : folder + QLatin1Char('/') + fileName;
}

QString existingOrProgramFolder(const QString &folder)
{
    return QFileInfo(folder).isDir() ? folder : platform::programFolder();
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes bytes to a temporary file in the folder (its name does not end in ".hl7", so no poll
// lists it), flushes it to disk and renames it to the first free name nameFor(0), nameFor(1), ...;
// with replace, nameFor(0) is taken whether it exists or not. Returns the final path.
template <typename NameFor>
QString placeWhole(const QString &folder, const QByteArray &bytes, NameFor nameFor, bool replace)
{
    if (!QFileInfo(folder).isDir())
        throw FileError(ENOENT);
    QTemporaryFile temp(inFolder(folder, QStringLiteral(".quorvel-XXXXXX.tmp")));
    if (!temp.open())
        throw FileError(errno);
    // A temporary file is private to its owner; the placed file is an ordinary one, readable by
    // whoever reads the folder (in file mode the workstation picks it up).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(temp.handle(), 0666 & ~mask) != 0)
        throw FileError(errno);
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        throw FileError(errno);
    if (::fsync(temp.handle()) != 0)
        throw FileError(errno);
    const QByteArray from = QFile::encodeName(temp.fileName());
    for (int n = 0; n < 10000; ++n) {
        const QString path = inFolder(folder, nameFor(n));
        const QByteArray to = QFile::encodeName(path);
        int rc = 0;
        if (replace) {
            rc = ::rename(from.constData(), to.constData());
        } else {
            rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
            if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system without the no-replace rename: test first, then rename.
                if (QFileInfo::exists(path))
                    continue;
                rc = ::rename(from.constData(), to.constData());
            } else if (rc != 0 && errno == EEXIST) {
                continue;
            }
        }
        if (rc != 0)
            throw FileError(errno);
        temp.setAutoRemove(false);
        syncFolder(folder);
        return path;
    }
    throw FileError(EEXIST);
}

bool reportWriteError(const platform::Error &e)
{
    HandleConnectionError(e.description());
    MessageWindow().DisplayMessage(kSource, QStringLiteral("Error Generating HL7 File: ") + e.description());
    WriteErrorLog(e.description());
    return false;
}

QByteArray fileContent(const QString &content) { return platform::toAnsi(content + QStringLiteral("\r\n")); }
} // namespace

platform::Error FileError(int errnoCode)
{
    switch (errnoCode) {
    case ENOENT:
    case ENOTDIR: return platform::Error(platform::err::PathNotFound, QStringLiteral("Path not found"));
    case EACCES:
    case EPERM:
    case EROFS: return platform::Error(platform::err::PermissionDenied, QStringLiteral("Permission denied"));
    case ENOSPC:
    case EDQUOT: return platform::Error(61, QStringLiteral("Disk full"));
    default: return platform::Error(platform::err::FileIO, QStringLiteral("Path/File access error"));
    }
}

bool FileExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool WriteRequestFile(const QString &content, const QString &name)
{
    try {
        // In file mode the folder is the workstation's inbox: writing elsewhere would not deliver.
        const QString folder = bolFileMode ? strRequestDir : existingOrProgramFolder(strRequestDir);
        const QString fileName = cleanFileName(name) + kExtension;
        const QString path = placeWhole(folder, fileContent(content), [&](int) { return fileName; }, true);
        MessageWindow().DisplayMessage(kSource, QStringLiteral("Successfully Generated - > ") + path);
        return true;
    } catch (const platform::Error &e) {
        return reportWriteError(e);
    }
}

void DeleteRequestFile(const QString &name)
{
    if (bolFileMode)
        return;
    try {
        const QString path = inFolder(existingOrProgramFolder(strRequestDir), cleanFileName(name) + kExtension);
        if (::unlink(QFile::encodeName(path).constData()) != 0) {
            if (errno == ENOENT)
                throw platform::Error(platform::err::FileNotFound, QStringLiteral("File not found"));
            throw FileError(errno);
        }
        MessageWindow().DisplayMessage(kSource, QStringLiteral("Successfully Removed - > '") + name + QLatin1Char('\''));
    } catch (const platform::Error &e) {
        ReportCommunicationError(e.description());
    }
}

bool WriteResultFile(const QString &content, const QString &name)
{
    try {
        const QString base = resultFileName(name) + QLatin1Char('-') + platform::Now().toString(QStringLiteral("MMddyyyyHHmmss"));
        // Only the result folder: a block spooled anywhere else would be acknowledged and never
        // stored, since the poll reads only that folder. Without it the block is not answered and
        // the workstation sends it again.
        const QString path = placeWhole(
            strResultDir, fileContent(content),
            [&](int n) { return n == 0 ? base + kExtension : base + QLatin1Char('-') + QString::number(n) + kExtension; },
            false);
        MessageWindow().DisplayMessage(kSource, QStringLiteral("Successfully Generated - > ") + path);
        return true;
    } catch (const platform::Error &e) {
        return reportWriteError(e);
    }
}

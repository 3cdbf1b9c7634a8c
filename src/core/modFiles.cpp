#include "modFiles.h"

#include "ActivityWindow.h"
#include "ConnectionError.h"
#include "ProgramName.h"
#include "ProgramSettings.h"

#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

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

// The length of a file name as the file system is given it.
qsizetype encodedLength(QStringView name) { return QFile::encodeName(name.toString()).size(); }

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

// A temporary file of its own in the folder, opened for writing: a name that ends in ".tmp" (no
// poll lists it), created as an ordinary file that the process's file mask leaves readable to
// whoever reads the folder (in file mode the workstation picks the order up).
class TempFile {
public:
    explicit TempFile(const QString &folder)
    {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_path = QFile::encodeName(
                inFolder(folder, QStringLiteral(".quorvel-%1.tmp").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                        QLatin1Char('0'))));
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST)
                throw FileError(errno);
        }
        if (m_fd < 0)
            throw FileError(EEXIST);
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed)
            ::unlink(m_path.constData());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Writes the bytes, flushes them to disk and closes the file.
    void writeAndSync(const QByteArray &bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw FileError(n < 0 ? errno : ENOSPC);
            done += n;
        }
        if (::fsync(m_fd) != 0)
            throw FileError(errno);
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            throw FileError(errno);
    }
    const QByteArray &path() const { return m_path; }
    void placed() { m_placed = true; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_placed = false;
};

// Writes bytes to a temporary file in the folder, flushes it to disk and renames it to the first
// free name nameFor(0), nameFor(1), ...; with replace, nameFor(0) is taken whether it exists or
// not. Returns the final path.
template <typename NameFor>
QString placeWhole(const QString &folder, const QByteArray &bytes, NameFor nameFor, bool replace)
{
    if (!QFileInfo(folder).isDir())
        throw FileError(ENOENT);
    TempFile temp(folder);
    temp.writeAndSync(bytes);
    const QByteArray &from = temp.path();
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
        temp.placed();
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

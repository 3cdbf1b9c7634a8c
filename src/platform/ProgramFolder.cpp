#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString folder)
{
    folder = QDir::cleanPath(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overridden().isEmpty())
        return overridden();
    const QByteArray env = qgetenv("QUORVEL_PROGRAM_DIR");
    if (!env.isEmpty())
        return withoutTrailingSeparator(QString::fromLocal8Bit(env));
    if (QCoreApplication::instance())
        return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return withoutTrailingSeparator(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

void setProgramFolder(const QString &folder)
{
    overridden() = folder.isEmpty() ? QString() : withoutTrailingSeparator(folder);
}

QString programFileName()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).fileName();
}

} // namespace platform

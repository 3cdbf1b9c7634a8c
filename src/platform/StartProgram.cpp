#include "StartProgram.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

bool StartProgram(const QString &path, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // The program runs in its own folder, where it keeps its files.
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

} // namespace platform

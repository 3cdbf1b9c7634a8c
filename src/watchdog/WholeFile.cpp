#include "watchdog/WholeFile.h"

#include <QSaveFile>

bool SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    // Unbuffered: a buffered write that the disk cuts short at commit() is still reported as done,
    // and the cut file renamed into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

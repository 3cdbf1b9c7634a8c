#include "FolderBrowser.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

std::optional<QString> BrowseForFolder(QWidget *owner, const QString &text, const QString &startFolder)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, text, startFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QDir::cleanPath(chosen));
}

} // namespace platform

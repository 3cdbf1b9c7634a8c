#include "FileListBox.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>

FileListBox::FileListBox(QString pattern) : m_path(QDir::currentPath()), m_pattern(std::move(pattern)) { Refresh(); }

void FileListBox::setPath(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        throw platform::Error(platform::err::PathNotFound, QStringLiteral("Path not found"));
    m_path = folder;
    Refresh();
}

void FileListBox::Refresh()
{
    // Hidden files are the writers' temporary files: never part of the list.
    m_names = QDir(m_path).entryList({m_pattern}, QDir::Files, QDir::Name);
}

#pragma once

#include <QString>
#include <QStringList>

// A hidden file list: the names of the files of one folder that match a pattern, read when the
// list is pointed at the folder and again on Refresh.
class FileListBox {
public:
    explicit FileListBox(QString pattern = QStringLiteral("*.*"));

    QString Path() const { return m_path; }
    // Throws Error 76 "Path not found" when the folder does not exist; the list keeps its folder.
    void setPath(const QString &folder);
    QString Pattern() const { return m_pattern; }

    // Reads the folder again (a folder that has gone empties the list).
    void Refresh();
    int ListCount() const { return static_cast<int>(m_names.size()); }
    QString List(int index) const { return m_names.value(index); }

private:
    QString m_path;
    QString m_pattern;
    QStringList m_names;
};

#pragma once

#include <QProcess>
#include <QString>

#include <utility>

// The immutable attribute makes a file that even root cannot delete, or a folder in which even root
// cannot make a file; it is taken off again at the end.
class Undeletable {
public:
    explicit Undeletable(QString path) : m_path(std::move(path)) { m_set = QProcess::execute("chattr", {"+i", m_path}) == 0; }
    ~Undeletable() { release(); }
    bool isSet() const { return m_set; }
    void release()
    {
        if (m_set)
            QProcess::execute("chattr", {"-i", m_path});
        m_set = false;
    }

private:
    QString m_path;
    bool m_set = false;
};

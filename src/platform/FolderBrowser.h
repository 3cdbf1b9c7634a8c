#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

// The desktop's folder browser, modal over its owner: only folders of the file system can be
// chosen. The full path of the chosen folder, or nothing when the browser was cancelled.
std::optional<QString> BrowseForFolder(QWidget *owner, const QString &text, const QString &startFolder = {});

} // namespace platform

#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts a program by its path and returns at once, without waiting for it and without a shell:
// the arguments reach it as they are. False, with the reason in error, when it cannot be started.
bool StartProgram(const QString &path, const QStringList &arguments = {}, QString *error = nullptr);

} // namespace platform

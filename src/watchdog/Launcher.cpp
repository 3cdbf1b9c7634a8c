#include "watchdog/Launcher.h"

#include <QProcess>

QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList parts;
    QString part;
    bool inPart = false;
    bool quoted = false;
    for (QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inPart = true;  // "" is an empty argument
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inPart)
                parts.append(part);
            part.clear();
            inPart = false;
        } else {
            part += c;
            inPart = true;
        }
    }
    if (inPart)
        parts.append(part);
    return parts;
}

bool DetachedLauncher::Start(const QString &commandLine)
{
    QStringList parts = SplitCommandLine(commandLine);
    if (parts.isEmpty() || parts.front().isEmpty())
        return false;
    const QString program = parts.takeFirst();
    return QProcess::startDetached(program, parts);
}

#include "watchdog/Autorun.h"
#include "watchdog/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The Exec value of a desktop entry: the path quoted with its reserved characters escaped,
// then escaped once more as a desktop-entry string.
QString execValue(const QString &exePath)
{
    QString quoted;
    for (QChar c : exePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString value = QLatin1Char('"') + quoted + QStringLiteral("\" /hide");
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

} // namespace

QString AutostartEntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/lazarix.desktop");
}

bool WriteAutostartEntry(bool on, const QString &exePath)
{
    const QString path = AutostartEntryPath();
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    return SaveWholeFile(path, "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Lazarix\n"
                               "Exec=" + execValue(exePath).toUtf8() + "\n"
                               "X-GNOME-Autostart-enabled=true\n");
}

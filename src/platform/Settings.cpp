#include "Settings.h"
#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {
QString &redirectedFolder()
{
    static QString folder;
    return folder;
}

QString groupKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// QSettings reads an unquoted "a, b" as a list; our own writes always quote such values, but a
// hand-edited file may not, so a list is put back together as it stood in the file.
QString toText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void checkStatus(QSettings &s, const QString &what)
{
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Error(err::PermissionDenied,
                    QStringLiteral("Cannot write the setting store %1 (%2)").arg(s.fileName(), what));
}
} // namespace

QString settingsFolder()
{
    if (!redirectedFolder().isEmpty())
        return redirectedFolder();
    const QByteArray env = qgetenv("QUORVEL_CONFIG_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorvel");
}

void setSettingsFolder(const QString &folder)
{
    redirectedFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString settingsFile(const QString &appName)
{
    QString name = appName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return settingsFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

std::optional<QString> ReadSetting(const QString &appName, const QString &section, const QString &key)
{
    const QString file = settingsFile(appName);
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QSettings s(file, QSettings::IniFormat);
    const QString k = groupKey(section, key);
    if (!s.contains(k))
        return std::nullopt;
    return toText(s.value(k));
}

QString GetSetting(const QString &appName, const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadSetting(appName, section, key).value_or(defaultValue);
}

void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    if (!QDir().mkpath(settingsFolder()))
        throw Error(err::PathNotFound, QStringLiteral("Cannot create the setting folder %1").arg(settingsFolder()));
    QSettings s(settingsFile(appName), QSettings::IniFormat);
    s.setValue(groupKey(section, key), value);
    checkStatus(s, section + QLatin1Char('/') + key);
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    const QString file = settingsFile(appName);
    if (!QFileInfo::exists(file))
        return;
    QSettings s(file, QSettings::IniFormat);
    if (key.isEmpty()) {
        s.remove(section);
    } else {
        s.remove(groupKey(section, key));
    }
    checkStatus(s, section + QLatin1Char('/') + key);
}

} // namespace platform

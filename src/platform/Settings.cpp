#include "Settings.h"
#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <atomic>
#include <functional>
#include <cstdio>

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

using KeyValues = QMap<QString, QVariant>;

KeyValues readAll(const QString &file)
{
    KeyValues all;
    QSettings s(file, QSettings::IniFormat);
    for (const QString &key : s.allKeys())
        all.insert(key, s.value(key));
    return all;
}

// Reads the store, has `change` edit its keys and writes it back whole, or leaves it as it was and
// throws. Under the lock QSettings writes the store with: another process's save between the
// reading and the rename would be lost.
void editStore(const QString &file, const std::function<void(KeyValues &)> &change)
{
    const Error refused(err::PermissionDenied, QStringLiteral("Cannot write the setting store %1").arg(file));
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.lock())
        throw refused;
    const QFileInfo info(file);
    const bool exists = info.exists();
    KeyValues wanted = exists ? readAll(file) : KeyValues();
    change(wanted);

    // Fresh names for every save: QSettings remembers what it last wrote to a file and would
    // answer a reading back from that memory instead of from the disk.
    static std::atomic<int> saves = 0;
    const QString stem = QStringLiteral("%1.%2-%3").arg(file).arg(QCoreApplication::applicationPid()).arg(++saves);
    const QString written = stem + QStringLiteral(".new");
    const QString readBack = stem + QStringLiteral(".check");
    bool ok = !exists || info.isWritable();  // a store made read-only stays as it is
    if (ok) {
        QSettings s(written, QSettings::IniFormat);
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.sync();
        ok = s.status() == QSettings::NoError;
    }
    if (ok && wanted.isEmpty())  // QSettings writes no file without keys: the store is emptied
        ok = QFile(written).open(QIODevice::WriteOnly);
    // A write that ran out of room can still be reported as done: only what the disk gives back
    // counts. rename(2) replaces the store in one step.
    ok = ok && QFile::rename(written, readBack) && readAll(readBack) == wanted
         && (!exists || QFile::setPermissions(readBack, info.permissions()))
         && std::rename(QFile::encodeName(readBack).constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok) {
        QFile::remove(written);
        QFile::remove(readBack);
        throw refused;
    }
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
    SaveSettings(appName, {{section, key, value}});
}

void SaveSettings(const QString &appName, const QList<Setting> &settings)
{
    if (settings.isEmpty())
        return;
    if (!QDir().mkpath(settingsFolder()))
        throw Error(err::PathNotFound, QStringLiteral("Cannot create the setting folder %1").arg(settingsFolder()));
    editStore(settingsFile(appName), [&](KeyValues &all) {
        for (const Setting &s : settings)
            all.insert(groupKey(s.section, s.key), s.value);
    });
}

void DeleteSetting(const QString &appName, const QString &section, const QString &key)
{
    const QString file = settingsFile(appName);
    if (!QFileInfo::exists(file))
        return;
    // As QSettings removes: the key, or the whole section for none, with all that lies below it.
    const QString removed = key.isEmpty() ? section : groupKey(section, key);
    editStore(file, [&](KeyValues &all) {
        all.removeIf([&](const auto &entry) {
            return entry.key() == removed || entry.key().startsWith(removed + QLatin1Char('/'));
        });
    });
}

} // namespace platform

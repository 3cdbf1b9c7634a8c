#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

// Per-user store of program settings: one INI file per application name, section = INI group.
// Values are texts and come back exactly as saved.

// The value, or defaultValue when the key is missing (an empty stored text is a value).
QString GetSetting(const QString &appName, const QString &section, const QString &key,
                   const QString &defaultValue = {});
// The value, or nothing when the key is missing.
std::optional<QString> ReadSetting(const QString &appName, const QString &section, const QString &key);
// Throws Error when the store cannot be written.
void SaveSetting(const QString &appName, const QString &section, const QString &key, const QString &value);

struct Setting {
    QString section;
    QString key;
    QString value;
};
// Saves every value in one step: the store after the save is written beside it, read back, and
// put in its place by one rename, so that after a failure (a full disk among them) it holds
// exactly what it held before. Throws Error when the store cannot be written.
void SaveSettings(const QString &appName, const QList<Setting> &settings);
// An empty key removes the whole section. Throws Error when the store cannot be written.
void DeleteSetting(const QString &appName, const QString &section, const QString &key = {});

// The folder that holds the store's files: $QUORVEL_CONFIG_DIR, else $XDG_CONFIG_HOME/quorvel.
QString settingsFolder();
// Redirects the store (tests, the demo). An empty folder returns to the default.
void setSettingsFolder(const QString &folder);
// The file that holds an application's settings.
QString settingsFile(const QString &appName);

} // namespace platform

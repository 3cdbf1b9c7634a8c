#pragma once

#include <QString>

// The watchdog's autorun value: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/lazarix.desktop
// (~/.config when the variable is unset), whose command is the watchdog's path and " /hide".
QString AutostartEntryPath();
// Writes the entry when on, removes it when off. False when that failed.
bool WriteAutostartEntry(bool on, const QString &exePath);

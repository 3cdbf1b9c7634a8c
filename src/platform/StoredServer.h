#pragma once

#include "Connection.h"

namespace platform {

// The log-in library's server settings in the per-user store (application "PELMOR Current User",
// section "Connection"): "Server", "Database", "User" and "Password" (stored protected), and the
// connection layer's own "Provider", "Port", "Catalog" and "OdbcDriver". The log-in window and
// the database probe both build their connections from here, so they open the same thing.
inline const QString kServerSettingsApp = QStringLiteral("PELMOR Current User");
inline const QString kServerSettingsSection = QStringLiteral("Connection");

// Every key "" when missing; the password unprotected (a value that does not unprotect as it stands).
ServerSettings LoadStoredServerSettings();

} // namespace platform

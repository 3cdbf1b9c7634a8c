#include "StoredServer.h"

#include "DataProtection.h"
#include "Settings.h"

namespace platform {

ServerSettings LoadStoredServerSettings()
{
    auto get = [](const char *key) { return GetSetting(kServerSettingsApp, kServerSettingsSection, QString::fromLatin1(key)); };
    ServerSettings s;
    s.server = get("Server");
    s.database = get("Database");
    s.user = get("User");
    s.password = unprotect(get("Password"));
    s.provider = get("Provider");
    s.port = get("Port");
    s.catalog = get("Catalog");
    s.odbcDriver = get("OdbcDriver");
    return s;
}

} // namespace platform

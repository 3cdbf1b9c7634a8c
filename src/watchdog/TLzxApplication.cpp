#include "watchdog/TLzxApplication.h"

#include "watchdog/MemIniFile.h"

void ClearApplication(TLzxApplication &app)
{
    app = TLzxApplication{};
}

void ReadApplication(const MemIniFile &ini, const QString &section, TLzxApplication &app)
{
    app.FileName = ini.ReadString(section, QStringLiteral("Filename"), QString());
    app.Enabled = ini.ReadBool(section, QStringLiteral("Enabled"), false);
    app.Command = ini.ReadString(section, QStringLiteral("Command"), QString());
    app.CommandEnabled = ini.ReadBool(section, QStringLiteral("CommandEnabled"), false);
    app.CrashNotRunning = ini.ReadBool(section, QStringLiteral("CrashNotRunning"), false);
    app.CrashNotResponding = ini.ReadBool(section, QStringLiteral("CrashNotResponding"), false);
    app.KillIfHanged = ini.ReadBool(section, QStringLiteral("KillIfHanged"), false);
    app.DelayEnabled = ini.ReadBool(section, QStringLiteral("DelayEnabled"), false);
    app.CrashDelay = ini.ReadInteger(section, QStringLiteral("CrashDelay"), 0);
}

void WriteApplication(MemIniFile &ini, const QString &section, const TLzxApplication &app)
{
    ini.WriteString(section, QStringLiteral("FileName"), app.FileName);
    ini.WriteBool(section, QStringLiteral("Enabled"), app.Enabled);
    ini.WriteString(section, QStringLiteral("Command"), app.Command);
    ini.WriteBool(section, QStringLiteral("CommandEnabled"), app.CommandEnabled);
    ini.WriteBool(section, QStringLiteral("CrashNotResponding"), app.CrashNotResponding);
    ini.WriteBool(section, QStringLiteral("CrashNotRunning"), app.CrashNotRunning);
    ini.WriteBool(section, QStringLiteral("KillIfHanged"), app.KillIfHanged);
    ini.WriteBool(section, QStringLiteral("DelayEnabled"), app.DelayEnabled);
    ini.WriteInteger(section, QStringLiteral("CrashDelay"), app.CrashDelay);
}

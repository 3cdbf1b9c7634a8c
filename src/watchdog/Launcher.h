#pragma once

#include <QString>
#include <QStringList>

// A command line split into the program and its arguments, without a shell: blanks outside
// double quotes separate, the quotes themselves are dropped ("C:\a b\x.exe" -y is two parts).
QStringList SplitCommandLine(const QString &commandLine);

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the command line detached, with the watchdog's environment and current folder.
    virtual bool Start(const QString &commandLine) = 0;
};

class DetachedLauncher : public Launcher {
public:
    bool Start(const QString &commandLine) override;
};

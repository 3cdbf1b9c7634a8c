#pragma once

#include <QList>
#include <QString>

#include <memory>

struct ProcessHandle;

// One running process as the check loop and the process picker see it.
struct ProcessEntry {
    qint64 pid = 0;
    QString exePath;
    // Holds the process itself (not its number) from listing to termination, so that a
    // number reused by another process in between is never signalled. Null in fakes.
    std::shared_ptr<const ProcessHandle> handle;
};

// The processes the watchdog may see and end: those of its own user, never itself.
class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    // The running instances of fileName: the processes whose executable matches it (see
    // ExeMatches), and the interpreters running a script whose path, resolved as an executable
    // path is, matches it in the same way.
    virtual QList<ProcessEntry> ProcessesFor(const QString &fileName) = 0;
    virtual QList<ProcessEntry> AllProcesses() = 0;
    // Ends the process at once; does not wait for it.
    virtual void Terminate(const ProcessEntry &process) = 0;
};

// A file name holding a folder is compared with the full executable path (also after resolving
// its links), a bare name with the executable's file name.
bool ExeMatches(const QString &fileName, const QString &exePath);

// The processes of /proc; terminated with SIGKILL through a pidfd where the kernel has one.
class ProcProcessSource : public ProcessSource {
public:
    QList<ProcessEntry> ProcessesFor(const QString &fileName) override;
    QList<ProcessEntry> AllProcesses() override;
    void Terminate(const ProcessEntry &process) override;
};

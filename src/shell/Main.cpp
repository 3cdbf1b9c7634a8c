#include "Main.h"

#include "frmSplash.h"
#include "mdiMain.h"

#include "core/ActivityWindow.h"
#include "core/ConnectionError.h"
#include "core/CurrentUser.h"
#include "core/ProgramName.h"
#include "core/ProgramSettings.h"

#include "platform/Connection.h"
#include "platform/EndProgram.h"
#include "platform/Error.h"
#include "platform/ObjectFactory.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>

#include <memory>
#include <vector>

namespace {
using ProgramName::kSource;
const QString kReady = QStringLiteral("QUORVEL is now ready for communication...");

// One copy per user: the lock beside the user's settings, held until the process ends. A lock
// that a dead process left behind is taken over (QLockFile checks the process it names).
bool AnotherInstanceRuns()
{
    static std::unique_ptr<QLockFile> held;
    const QString folder = platform::settingsFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/quorvel.lock");
    if (held && held->fileName() == path)
        return false;  // a re-run of this process
    if (held && !QFileInfo::exists(held->fileName())) {
        // Its folder is gone (a redirected store): nothing left to unlock, and unlocking by path
        // could remove a lock that another copy made there since. It is kept, never unlocked.
        static auto *const abandoned = new std::vector<std::unique_ptr<QLockFile>>;
        abandoned->push_back(std::move(held));
    }
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);  // never stale by age: a long-running copy keeps its lock
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError;
    held = std::move(lock);
    return false;
}

void ReplaceOperatorObject(QObject *fresh)
{
    // A handler suspended in a yield may still hold the old object; release it later.
    if (objCurrentUser)
        objCurrentUser->deleteLater();
    objCurrentUser = fresh;
}
StartupResult StartupFailed(const QString &description)
{
    WriteErrorLog(description);
    HandleConnectionError(description);
    MessageWindow().DisplayMessage(kSource, description);
    platform::EndProgramAtOnce();
    return StartupResult::Failed;
}
} // namespace

StartupResult Main()
{
    try {
        ReplaceOperatorObject(platform::CreateObject(kCurrentUserProgId));

        if (AnotherInstanceRuns()) {
            platform::MsgBox(QStringLiteral("This application is already running!"), platform::vbExclamation | platform::vbOKOnly,
                             QStringLiteral("LAB Machines Quorvel"));
            return StartupResult::AlreadyRunning;
        }

        platform::SetProperty(objCurrentUser.data(), "PasswordDeptCode", QStringLiteral("3"));
        platform::CallMethod(objCurrentUser.data(), "ShowMain");
        // The log-in window is modal: while it waits, a reconnection may have replaced the object.
        QObject *user = objCurrentUser.data();
        if (!user || !platform::GetProperty(user, "Connected").toBool())
            return StartupResult::EndedAtLogIn;

        intCtrlIdCounter = 0;
        strEmployeeCode = platform::GetProperty(user, "EmployeeCode").toString();

        platform::Connection &connection = SQLConnection();
        connection.setCommandTimeout(120);
        connection.setCursorLocation(3);  // client-side cursors: every recordset relies on its record count

        bolHasActiveWorkstation = true;

        ProgramSettings::ReadProgramSettings();

        if (!bolReconnecting)
            (new frmSplash)->show();

        ActivityWindow &window = MessageWindow();
        window.SetAlarm(false);
        window.Show_Warning_Symbol(false);

        mdiMain &main = mdiMain::instance();
        main.Panel(QStringLiteral("sbMode"))->setText(QStringLiteral("Mode: ") + (bolFileMode ? QStringLiteral("FTP") : QStringLiteral("TCP/IP")));
        main.Panel(QStringLiteral("sbHost"))->setText(QStringLiteral("Host: ") + strLISId);
        main.Panel(QStringLiteral("sbServer"))->setText(QStringLiteral("Server: ") + platform::GetProperty(user, "ServerName").toString());

        bolReconnecting = false;

        MessageWindow().DisplayMessage(kSource, kReady);
        WriteErrorLog(kReady);
        return StartupResult::Completed;
    } catch (const std::exception &e) {
        return StartupFailed(platform::describe(e));
    }
}

/*
 * Points the platform layer at a temporary folder and takes over its prompts and program endings
 * while a TestEnvironment lives. The constructor makes the subfolders before it hands out their
 * paths; the handlers then append to the object's own lists, and the destructor undoes the
 * redirections.
 */
#include "TestEnvironment.h"

#include "platform/Clock.h"
#include "platform/EndProgram.h"
#include "platform/Intervals.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QDir>

int defaultAnswer(int buttons)
{
    using namespace platform;
    QList<int> results;
    switch (buttons & 0x7) {
    case vbOKCancel: results = {vbOK, vbCancel}; break;
    case vbAbortRetryIgnore: results = {vbAbort, vbRetry, vbIgnore}; break;
    case vbYesNoCancel: results = {vbYes, vbNo, vbCancel}; break;
    case vbYesNo: results = {vbYes, vbNo}; break;
    case vbRetryCancel: results = {vbRetry, vbCancel}; break;
    default: results = {vbOK}; break;
    }
    // The two bits above the low byte select the default button: 0x104 is vbYesNo with index 1, so
    // vbNo. An index past the last button falls back to the first.
    const int index = (buttons & 0x300) >> 8;
    return results.value(index, results.front());
}

TestEnvironment::TestEnvironment()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    platform::setSettingsFolder(settingsFolder());
    platform::setProgramFolder(programFolder());
    platform::setPromptHandler([this](const platform::PromptRequest &r) {
        prompts.append(r);
        // Queued answers are used up in order, one per box.
        return m_answers.isEmpty() ? defaultAnswer(r.buttons) : m_answers.takeFirst();
    });
    platform::setEndProgramHandler([this](int code) { endCalls.append(code); });
}

TestEnvironment::~TestEnvironment()
{
    // Both handlers capture `this`, so they must be gone before the lists they write to.
    platform::setPromptHandler({});
    platform::setEndProgramHandler({});
    platform::setSettingsFolder({});
    platform::setProgramFolder({});
    platform::setFixedNow({});
    platform::clearIntervals();
}

QString TestEnvironment::programFolder() const { return m_dir.path() + QStringLiteral("/program"); }

QString TestEnvironment::settingsFolder() const { return m_dir.path() + QStringLiteral("/config"); }

/*
 * Keeps the process's current activity window and the factory that makes it in function-local
 * statics, and MessageWindow() creates the window on demand or falls back to the console. The
 * pointer does not own the window: nothing here deletes it, so its destruction must be reported
 * through activityWindowDestroyed or the pointer would dangle.
 */
#include "ActivityWindow.h"

#include <cstdio>

namespace {
ActivityWindowFactory &factory()
{
    static ActivityWindowFactory f;
    return f;
}

ActivityWindow *&current()
{
    static ActivityWindow *window = nullptr;
    return window;
}

// Until the engine installs its window, lines go to the standard error stream.
class ConsoleWindow final : public ActivityWindow {
public:
    void DisplayMessage(const QString &source, const QString &message) override
    {
        std::fprintf(stderr, "%s%s\n", qPrintable(source), qPrintable(message));
    }
    void SetAlarm(bool) override {}
    void Show_Warning_Symbol(bool) override {}
    void StartReconnectServer() override {}
};
} // namespace

ActivityWindow &MessageWindow()
{
    static bool creating = false;
    if (!current() && !creating && factory()) {
        // What the construction itself reports goes to the console instead of a second window.
        creating = true;
        ActivityWindow *created = nullptr;
        try {
            created = factory()();
        } catch (...) {
            // Without this reset, one failed construction would keep every later call on the
            // console.
            creating = false;
            throw;
        }
        creating = false;
        current() = created;
        if (created)
            created->Load();
    }
    // Reached without a factory, during construction, or when the factory returned null.
    if (!current()) {
        static ConsoleWindow console;
        return console;
    }
    return *current();
}

bool MessageWindowExists() { return current() != nullptr; }

void setActivityWindowFactory(ActivityWindowFactory f)
{
    factory() = std::move(f);
    current() = nullptr;
}

void activityWindowDestroyed(ActivityWindow *window)
{
    // A window that is no longer the current one must not clear its successor.
    if (current() == window)
        current() = nullptr;
}

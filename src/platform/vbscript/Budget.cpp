/*
 * Charges the work and memory of the script running on this thread to its Budget and raises a
 * runtime error once a limit is passed. A Spending object points the thread-local pointer at its
 * budget; the static calls charge whatever budget that pointer names and count nothing when it is
 * null. Each Hold shares the byte counter and gives its bytes back when destroyed.
 */
#include "Budget.h"

#include "ScriptError.h"

namespace platform::vbscript {

// The count of bytes held outlives its budget while a value still holds a share of it.
struct Hold {
    Hold(std::shared_ptr<qint64> h, qint64 b) : held(std::move(h)), bytes(b) { *held += bytes; }
    ~Hold() { *held -= bytes; }
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    std::shared_ptr<qint64> held;
    qint64 bytes;
};

namespace {
thread_local Budget *running = nullptr;
} // namespace

Budget::Budget() : m_held(std::make_shared<qint64>(0)) {}
Budget::~Budget() = default;

Budget::Spending::Spending(Budget &budget) : m_previous(running)
{
    running = &budget;
    budget.m_steps = 0;
    budget.m_characters = 0;
}

// Puts back the budget that was running before, so nested Spendings must end in reverse order.
Budget::Spending::~Spending() { running = m_previous; }

void Budget::step(qint64 steps)
{
    m_steps += steps;
    if (m_steps > stepLimit)
        raiseRuntimeError(code::TimedOut);
}

void Budget::spend(qint64 steps)
{
    if (running)
        running->step(steps);
}

void Budget::touch(qint64 characters)
{
    if (!running)
        return;
    running->m_characters += characters;
    const qint64 steps = running->m_characters / charactersPerStep;
    // The remainder waits for the next call: touching 100 characters twice makes one step and
    // leaves 72.
    running->m_characters %= charactersPerStep;
    running->step(steps);
}

void Budget::makeRoom(qint64 bytes)
{
    if (running && *running->m_held + bytes > memoryLimit)
        raiseRuntimeError(code::OutOfMemory);
}

HoldRef Budget::hold(qint64 bytes)
{
    if (!running || bytes <= 0)
        return nullptr;
    makeRoom(bytes);
    return std::make_shared<const Hold>(running->m_held, bytes);
}

HoldRef Budget::holdText(const QString &text)
{
    if (text.capacity() == 0)
        return nullptr;
    touch(text.size());
    return hold(textBytes(text.capacity()));
}

} // namespace platform::vbscript

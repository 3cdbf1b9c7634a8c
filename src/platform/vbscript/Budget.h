#pragma once

#include <QString>

#include <memory>

namespace platform::vbscript {

// A share of a run's memory that a value holds, given back when the last copy of the value goes.
struct Hold;
using HoldRef = std::shared_ptr<const Hold>;

// What a script may spend, so that no script keeps the thread or the program's memory however it
// is written: it stops with "Script execution timed out" or "Out of memory" instead. The limits
// are counts, not a clock, so that a script stops at the same point on every run and machine.
//
// Work is counted in steps, afresh at each run: a statement or an expression evaluated is one, and
// so is every charactersPerStep characters that a function or an operator reads or writes, so
// that a loop over a long text stops about as soon as a loop of many small statements does.
//
// Memory is what the script's values hold at one time: their texts, the elements of their arrays
// and the variables of every call in progress. It is taken as a value is made and given back when
// its last copy goes away; what the global variables keep stays counted from one run to the next.
class Budget {
public:
    static constexpr qint64 stepLimit = 2'000'000;
    static constexpr qint64 charactersPerStep = 128;
    // About 64 MiB: room for two texts of the longest length and the small values around them.
    static constexpr qint64 memoryLimit = 66 * 1024 * 1024;
    // What a value costs beyond its characters: its text's header and its hold, or its slot.
    static constexpr qint64 overheadBytes = 64;

    Budget();
    ~Budget();
    Budget(const Budget &) = delete;
    Budget &operator=(const Budget &) = delete;

    // Makes this the budget that the script running on this thread spends, for as long as it
    // lives, and starts the count of steps again.
    class Spending {
    public:
        explicit Spending(Budget &budget);
        ~Spending();
        Spending(const Spending &) = delete;
        Spending &operator=(const Spending &) = delete;

    private:
        Budget *m_previous;
    };

    void step(qint64 steps = 1);

    // The running script's budget; outside a run (code being compiled, values handed in by the
    // host) nothing is counted.
    static void spend(qint64 steps);
    static void touch(qint64 characters);
    // Raises "Out of memory" unless so many more bytes would fit, before they are taken.
    static void makeRoom(qint64 bytes);
    static HoldRef hold(qint64 bytes);
    static HoldRef holdText(const QString &text);
    static qint64 textBytes(qint64 characters) { return 2 * characters + overheadBytes; }

private:
    std::shared_ptr<qint64> m_held;  // bytes
    qint64 m_steps = 0;
    qint64 m_characters = 0;  // touched since the last step they made up
};

} // namespace platform::vbscript

// Any text as an operator's field formula, run as the segment builders run it over a patient row.
// The interpreter must stop every formula within its own limits of time, depth and memory, with a
// run-time error at worst: a crash, a hang or unbounded memory is a finding.
#include "hl7/FormulaHook.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Recordset.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Now, Date and Time the same at every run, so that a finding repeats.
    static const bool clockFixed = [] {
        platform::setFixedNow(QDateTime(QDate(2026, 12, 31), QTime(10, 30, 15)));
        return true;
    }();
    (void)clockFixed;
    const QString formula = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    platform::Recordset lab(
        {QStringLiteral("HospNum"), QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("Birthdate"),
         QStringLiteral("Sex"), QStringLiteral("Ward")},
        {{QStringLiteral("H0001001"), QStringLiteral("DELA CRUZ"), QStringLiteral("JUANA"),
          QDateTime(QDate(1985, 3, 14), QTime(0, 0)), QStringLiteral("F"), QVariant()}});
    try {
        (void)RunFormatElement(lab, formula);
    } catch (const platform::Error &) {
    }
    return 0;
}

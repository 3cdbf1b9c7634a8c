#include "Intervals.h"

#include <QHash>
#include <QStringList>

namespace platform {

namespace {
QHash<QString, int> &overrides()
{
    static QHash<QString, int> table = [] {
        QHash<QString, int> t;
        const QString env = QString::fromLocal8Bit(qgetenv("QUORVEL_INTERVALS"));
        for (const QString &item : env.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList kv = item.split(QLatin1Char('='));
            bool ok = false;
            const int ms = kv.value(1).trimmed().toInt(&ok);
            if (kv.size() == 2 && ok && ms >= 0)
                t.insert(kv[0].trimmed(), ms);
        }
        return t;
    }();
    return table;
}
} // namespace

int Interval(const QString &timerName, int productionMs) { return overrides().value(timerName, productionMs); }

void setInterval(const QString &timerName, int ms) { overrides().insert(timerName, ms); }

void clearIntervals() { overrides().clear(); }

} // namespace platform

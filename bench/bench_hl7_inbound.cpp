// The inbound side of the codec: how many result messages per second the line recognition and
// parsing take, and how many HandleInput stores in the reference database, with the database
// calls each message makes.
#include "BenchMain.h"
#include "InboundFixture.h"

#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "hl7/MessageDef.h"

#include <QCoreApplication>
#include <QStringList>


namespace {

constexpr int kResults = 20;

QString testCode(int n) { return QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0')); }

// A full blood count as a workstation sends it: MSH, PID, ORC, OBR and twenty OBX, each with a note.
QString resultMessage()
{
    QStringList lines{
        QStringLiteral("\x0bMSH|^~\\&|ZEVLAB|LAB|PELMOR|PELMOR|20260105101500||ORU^R01|R0000000000001|P|2.3"),
        QStringLiteral("PID|1||H0001|ALT01|Reyes^Maria^Santos^^MS||19800101|F|||12 Mabini St^^Manila||5550101"),
        QStringLiteral("ORC|RE|12345|F12345||CM||||20260105091500|||VER01^Verifier||WARD3"),
        QStringLiteral("OBR|1|12345|F12345|CBC^Complete blood count|||20260105090000|||||||20260105093000||DR01^Cruz"
                       "||||||20260105101000|||F|||||||INTERP01||TECH01"),
    };
    for (int n = 1; n <= kResults; ++n) {
        lines << QStringLiteral("OBX|%1|NM|%2^Analyte %1||%3|10\\S\\9/L|4.0^11.0^normal|N|||F|||20260105100000||"
                                "TECH01^Technician|AUTO|ANALYSER1|20260105100500")
                     .arg(n)
                     .arg(testCode(n))
                     .arg(n % 3 == 0 ? QStringLiteral(".%1").arg(n) : QString::number(n * 1.5));
        lines << QStringLiteral("NTE|%1|L|Checked against the previous sample").arg(n);
    }
    lines << QStringLiteral("\x1c");
    return lines.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

void BM_ParseMessage(benchmark::State &state)
{
    const QStringList lines = resultMessage().split(QLatin1Char('\r'));
    MessageDef md;
    qint64 segments = 0;
    for (auto _ : state) {
        for (const QString &line : lines) {
            if (md.Is_Valid_Line(line)) {
                md.getSegment(md.Remove_VT(line));
                ++segments;
            }
        }
        benchmark::DoNotOptimize(md.Field(MessageDef::segOBX, MessageDef::obxValue));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["segments/msg"] = double(segments) / double(state.iterations());
}
BENCHMARK(BM_ParseMessage)->Unit(benchmark::kMicrosecond);

void BM_HandleInput(benchmark::State &state)
{
    if (TestDatabase::clusterPort().isEmpty()) {
        state.SkipWithError("no reference database: run bench/run.sh");
        return;
    }
    InboundFixture fx;
    fx.mapExam(QStringLiteral("E-CBC"), QStringLiteral("COMPLETE BLOOD COUNT"), QStringLiteral("ZEV_LAB"),
               QStringLiteral("CBC"));
    fx.addChargeSlip(QStringLiteral("12345"), QStringLiteral("CS001"), QStringLiteral("E-CBC"));
    for (int n = 1; n <= kResults; ++n)
        fx.mapExam(QStringLiteral("E-%1").arg(n), QStringLiteral("ANALYTE %1").arg(n), QStringLiteral("ZEV_LAB"),
                   testCode(n));
    fx.connection.setCommandTimeout(120);
    strLISId = QStringLiteral("ZEV_LAB");
    strEmployeeCode = QStringLiteral("1001");

    const QString text = resultMessage();
    MessageDef md;
    qint64 calls = 0;
    for (auto _ : state) {
        if (!md.HandleInput(text)) {
            state.SkipWithError(qPrintable(fx.window.lines.join(QLatin1Char('\n'))));
            break;
        }
        for (const Call &c : fx.journal.calls)
            calls += c.source.endsWith(QLatin1String("Trans")) ? 0 : 1;
        fx.journal.clear();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["db calls/msg"] = double(calls) / double(qMax<qint64>(1, state.iterations()));
}
BENCHMARK(BM_HandleInput)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return benchMain<QCoreApplication>(argc, argv); }

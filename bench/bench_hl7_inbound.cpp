// The inbound side of the codec: how many result messages per second the line recognition and
// parsing take, and how many HandleInput stores in the reference database, with the database
// calls each message makes, beside the floor of those calls (their round trips at the bare round
// trip through Connection, measured in the same run) and the ratio of the rate to it.
#include "BenchMain.h"
#include "Floors.h"
#include "InboundFixture.h"
#include "ResultMessage.h"

#include "core/ProgramSettings.h"
#include "core/modMain.h"
#include "hl7/MessageDef.h"

#include <QCoreApplication>
#include <QStringList>


namespace {

void BM_ParseMessage(benchmark::State &state)
{
    const QStringList lines = bench::resultMessage().split(QLatin1Char('\r'));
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
    OperatorDatabase fx;
    ActivityRecorder window;
    bench::addResultReferenceRows(fx.db);
    fx.connection.setCommandTimeout(120);
    strLISId = QStringLiteral("ZEV_LAB");
    strEmployeeCode = QStringLiteral("1001");

    const QString text = bench::resultMessage();
    MessageDef md;
    // The message holds no acknowledgement.
    const MessageDef::AcknowledgementActions acknowledgements{[](const QString &) {}, [](const QString &) {}};
    // The calls of one message, counted before the timed ones, which run without the journal.
    qint64 calls = 0;
    qint64 roundTrips = 0;
    {
        CallJournal journal(fx.connection);
        md.HandleInput(text, acknowledgements);
        for (const Call &c : journal.calls)
            calls += c.source.endsWith(QLatin1String("Trans")) ? 0 : 1;
        roundTrips = journal.calls.size();
    }
    // The round trip measured before and after the messages: it varies with what else the machine does.
    const double before = floors::roundTrip(fx.connection);
    const floors::Clock::time_point start = floors::Clock::now();
    for (auto _ : state) {
        if (!md.HandleInput(text, acknowledgements)) {
            state.SkipWithError(qPrintable(window.lines.join(QLatin1Char('\n'))));
            break;
        }
    }
    const double rate = double(state.iterations()) / floors::secondsSince(start);
    // The floor: every round trip of a message (its transaction's included) at the bare round trip.
    const double floorRate = 1.0 / (double(roundTrips) * (before + floors::roundTrip(fx.connection)) / 2);
    state.SetItemsProcessed(state.iterations());
    state.counters["db calls/msg"] = double(calls);
    state.counters["floor msgs/s"] = floorRate;
    state.counters["ratio"] = rate / floorRate;
}
BENCHMARK(BM_HandleInput)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return benchMain<QCoreApplication>(argc, argv); }

// The live roads through the engine's own activity window, shown offscreen as the program shows it,
// each beside its floor measured in the same run:
// - the bare round trip of one statement through Connection;
// - a burst of 300 result blocks in one write on the real listener (time to the last AA, AA p50
//   and p99), beside a bare receiver that spools each block the same way and answers it;
// - results stored per second through the real result poll, beside HandleInput's own rate on the
//   same message and the floor of its database calls.
#include "BenchMain.h"
#include "Floors.h"
#include "ResultMessage.h"
#include "SocketWorld.h"

#include "shell/mdiMain.h"
#include "hl7/MessageDef.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

constexpr int kBurstBlocks = 300;
constexpr int kPollFiles = 40;

// Runs the event loop until done is set (by another thread).
void runUntil(const std::atomic<bool> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

// Runs the event loop for a while: the engine takes the end of a connection in its own time.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void clearFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

// The program's frame as the start-up shows it, so that the activity window paints.
void showFrame() { mdiMain::instance().showMaximized(); }

void BM_RoundTrip(benchmark::State &state)
{
    if (TestDatabase::clusterPort().isEmpty()) {
        state.SkipWithError("no reference database: run bench/run.sh");
        return;
    }
    TestDatabase db;
    platform::Connection connection;
    connection.Open(db.settings());
    double total = 0;
    for (auto _ : state)
        total += floors::roundTrip(connection, 1000);
    state.counters["round trip us"] = 1e6 * total / double(state.iterations());
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray burstOf(int blocks)
{
    QByteArray burst;
    for (int i = 0; i < blocks; ++i)
        burst += bench::resultMessage(QStringLiteral("B%1").arg(i, 13, 10, QLatin1Char('0'))).toLatin1();
    return burst;
}

// The engine's listener 0 connected: its client socket to the fake host, then a listen.
struct ListenerWorld : SocketWorld {
    ListenerWorld() : SocketWorld(1)
    {
        arrSelectedWorkstation = {QStringLiteral("Y"), QString()};
        showFrame();
        window().getLISWorkStations();
        if (!waitForState(client(0), platform::Winsock::sckConnected))
            return;
        window().tmrListen_Timer(0);
        listening = waitForState(listener(0), platform::Winsock::sckListening);
    }
    bool listening = false;
};

void BM_Burst300(benchmark::State &state)
{
    if (TestDatabase::clusterPort().isEmpty()) {
        state.SkipWithError("no reference database: run bench/run.sh");
        return;
    }
    ListenerWorld world;
    if (!world.listening) {
        state.SkipWithError("the engine's listener did not listen");
        return;
    }
    const QByteArray burst = burstOf(kBurstBlocks);
    const QByteArray ack = "\x0bMSH|^~\\&|PELMOR|PELMOR|ZEV_LAB|ZEV_LAB|20260105101500||ORM^O01|B0000000000000|P|2.3|||||"
                           "8859/1\rMSA|AA|B0000000000000\r\x1c\r";
    double last = 0, p50 = 0, p99 = 0, bareLast = 0, bareP50 = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        floors::Burst real;
        std::thread sender([&] {
            real = floors::sendBurst(world.resultPort, burst, kBurstBlocks);
            done = true;
        });
        runUntil(done);
        sender.join();
        settle(100);
        // The bare receiver spools into the same folder, emptied as it was for the engine: what a
        // new file costs depends on what the file system saw lately in that part of the disk.
        clearFolder(world.resultDir);
        const floors::Burst bare = floors::bareBurst(world.resultDir, burst, kBurstBlocks, ack);

        state.PauseTiming();
        if (real.acks.size() != kBurstBlocks || bare.acks.size() != kBurstBlocks) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 and %2 of %3 blocks acknowledged")
                                               .arg(real.acks.size())
                                               .arg(bare.acks.size())
                                               .arg(kBurstBlocks)));
            break;
        }
        last += real.last();
        p50 += real.quantile(0.5);
        p99 += real.quantile(0.99);
        bareLast += bare.last();
        bareP50 += bare.quantile(0.5);
        clearFolder(world.resultDir);
        // The accepted connection took the listener's place: it listens again for the next burst.
        world.window().tmrListen_Timer(0);
        if (!waitForState(world.listener(0), platform::Winsock::sckListening)) {
            state.SkipWithError("the engine's listener did not listen again");
            break;
        }
        state.ResumeTiming();
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    state.counters["last AA ms"] = 1e3 * last / n;
    state.counters["AA p50 ms"] = 1e3 * p50 / n;
    state.counters["AA p99 ms"] = 1e3 * p99 / n;
    state.counters["bare last AA ms"] = 1e3 * bareLast / n;
    state.counters["bare AA p50 ms"] = 1e3 * bareP50 / n;
    state.counters["ratio"] = bareLast / qMax(1e-9, last);
}
BENCHMARK(BM_Burst300)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The result poll over kPollFiles files of the message, then HandleInput alone over as many.
void BM_ResultPoll(benchmark::State &state)
{
    if (TestDatabase::clusterPort().isEmpty()) {
        state.SkipWithError("no reference database: run bench/run.sh");
        return;
    }
    OrderFixture fx;
    bench::addResultReferenceRows(fx.db);
    strLISId = QStringLiteral("ZEV_LAB");
    strEmployeeCode = QStringLiteral("1001");
    showFrame();
    frmMessageWindow &window = fx.window();
    const QByteArray file = bench::resultMessage().toLatin1();
    const QString text = bench::resultMessage();

    double pollSeconds = 0, handleSeconds = 0, roundTrip = 0;
    qint64 stored = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kPollFiles; ++i) {
            QFile f(fx.resultDir + QStringLiteral("/R%1.hl7").arg(i, 4, 10, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
            f.write(file);
        }
        fx.journal.clear();
        state.ResumeTiming();

        floors::Clock::time_point start = floors::Clock::now();
        window.tmrGetResult_Timer();
        pollSeconds += floors::secondsSince(start);

        state.PauseTiming();
        if (!QDir(fx.resultDir).entryList({QStringLiteral("*.hl7")}, QDir::Files).isEmpty()) {
            state.SkipWithError("the poll left result files");
            break;
        }
        stored += kPollFiles;
        fx.journal.clear();
        start = floors::Clock::now();
        for (int i = 0; i < kPollFiles; ++i)
            objMessageDef().HandleInput(text, frmMessageWindow::Acknowledgements());
        handleSeconds += floors::secondsSince(start);
        calls += fx.journal.calls.size();
        roundTrip += floors::roundTrip(fx.connection, 1000);
        state.ResumeTiming();
    }
    const double n = double(qMax<qint64>(1, state.iterations()));
    const double callsPerMessage = double(calls) / double(qMax<qint64>(1, stored));
    const double floorRate = 1.0 / (callsPerMessage * roundTrip / n);
    const double pollRate = double(stored) / qMax(1e-9, pollSeconds);
    const double handleRate = double(stored) / qMax(1e-9, handleSeconds);
    state.counters["poll msgs/s"] = pollRate;
    state.counters["HandleInput msgs/s"] = handleRate;
    state.counters["calls/msg"] = callsPerMessage;
    state.counters["floor msgs/s"] = floorRate;
    state.counters["poll ratio"] = pollRate / floorRate;
    state.counters["HandleInput ratio"] = handleRate / floorRate;
}
BENCHMARK(BM_ResultPoll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return benchMain<QApplication>(argc, argv); }

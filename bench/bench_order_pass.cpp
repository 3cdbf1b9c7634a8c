// The outbound side: one pass of the order poll over N pending barcodes against the reference
// database, in file mode. Each barcode has three requests, one of them a profile of three members,
// so every order holds five OBRs. Prints the orders per second and the database calls per order,
// beside the floor of an order (its calls at the bare round trip through Connection, and the spool
// of its request file, both measured in the same run) and the ratio of the rate to it.
#include "BenchMain.h"
#include "Floors.h"
#include "OrderFixture.h"

#include <QApplication>

#include <utility>

namespace {

// N barcodes of one patient, each with ALB, the profile PRO1 and BIL, all waiting for ZEV_LAB.
void addPendingBarcodes(TestDatabase &db, int n)
{
    db.exec(QStringLiteral("INSERT INTO laboratory.tblabbarcodingMaster (Barcode, SampleId, HospNum) "
                           "SELECT 'B' || g, 'S' || g, 'HF' FROM generate_series(1, ?) g"),
            {n});
    db.exec(QStringLiteral("INSERT INTO laboratory.tblabmaster (RequestNum, Barcode, HospNum, ItemID, SectionID, "
                           "TransDate, RequestDate, NurseRemarks, ZEVCommStat) "
                           "SELECT 'R' || g || '-' || k, 'B' || g, 'HF', item, 'CH', "
                           "timestamp '2021-03-01 08:00' + g * interval '1 minute', "
                           "timestamp '2021-03-01 08:00' + g * interval '1 minute', 'note', 'V' "
                           "FROM generate_series(1, ?) g CROSS JOIN (VALUES (1, 'ALB'), (2, 'PRO1'), (3, 'BIL')) t(k, item)"),
            {n});
}

void BM_OrderPass(benchmark::State &state)
{
    if (TestDatabase::clusterPort().isEmpty()) {
        state.SkipWithError("no reference database: run bench/run.sh");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    OrderFixture fx;
    addPendingBarcodes(fx.db, n);
    // The program's frame as the start-up shows it: the activity window paints what the pass shows.
    mdiMain::instance().showMaximized();
    frmMessageWindow &window = fx.window();

    // The floor's parts, measured before and after the passes: the disk's flushes vary with what
    // else the machine does. The bare spool goes into the engine's own request folder.
    const QByteArray order(1024, 'x');  // an order's size
    const auto measureFloor = [&] { return std::pair{floors::roundTrip(fx.connection), floors::spool(fx.requestDir, order)}; };
    const auto before = measureFloor();

    qint64 orders = 0;
    qint64 calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fx.db.exec(QStringLiteral("UPDATE laboratory.tblabmaster SET ZEVNotice = NULL"));
        fx.journal.clear();
        state.ResumeTiming();

        const floors::Clock::time_point start = floors::Clock::now();
        window.tmrGetRequests_Timer();
        seconds += floors::secondsSince(start);

        state.PauseTiming();
        const qint64 delivered = fx.saved().size();
        if (delivered != n) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 orders delivered").arg(delivered).arg(n)));
            break;
        }
        orders += delivered;
        calls += fx.journal.calls.size();
        state.ResumeTiming();
    }
    const double callsPerOrder = double(calls) / double(qMax<qint64>(1, orders));
    const auto after = measureFloor();
    const double floorSeconds = callsPerOrder * (before.first + after.first) / 2 + (before.second + after.second) / 2;
    const double rate = double(orders) / qMax(1e-9, seconds);
    state.counters["orders/s"] = rate;
    state.counters["db calls/order"] = callsPerOrder;
    state.counters["floor orders/s"] = 1.0 / floorSeconds;
    state.counters["ratio"] = rate * floorSeconds;
}
BENCHMARK(BM_OrderPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return benchMain<QApplication>(argc, argv); }

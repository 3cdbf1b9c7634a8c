// The outbound side: one pass of the order poll over N pending barcodes against the reference
// database, in file mode. Each barcode has three requests, one of them a profile of three members,
// so every order holds five OBRs. Prints the orders per second and the database calls per order.
#include "BenchMain.h"
#include "OrderFixture.h"

#include <QApplication>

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
    frmMessageWindow &window = fx.window();

    qint64 orders = 0;
    qint64 calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fx.db.exec(QStringLiteral("UPDATE laboratory.tblabmaster SET ZEVNotice = NULL"));
        fx.journal.clear();
        state.ResumeTiming();

        window.tmrGetRequests_Timer();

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
    state.counters["orders/s"] = benchmark::Counter(double(orders), benchmark::Counter::kIsRate);
    state.counters["db calls/order"] = double(calls) / double(qMax<qint64>(1, orders));
}
BENCHMARK(BM_OrderPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return benchMain<QApplication>(argc, argv); }

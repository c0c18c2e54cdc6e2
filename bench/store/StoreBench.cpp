// Storing an import run's payments and showing them: StorePayment throughput inside one
// run's transaction, and the totals plus the five payment grids over a full run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Fremddatei/session/RunState.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/store/StorePayment.h"
#include "Fremddatei/store/Totals.h"
#include "bench/support/HeadlessUi.h"

namespace {

constexpr int kPaymentsPerRun = 32767;  // the most one run may hold
const char* const kKeys[] = {"51000", "05000", "53000", "54000", "04000"};


std::filesystem::path freshFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  fd::store::createSchema(folder);
  return folder;
}

constexpr int kFilesPerRun = 4;

// The n-th payment of a run: recipients repeat every 4 payments (one row per recipient,
// updated on each repeat); each of the run's files has its own ordering account.
fd::store::ImportRecord payment(int n) {
  fd::store::ImportRecord r;
  r.Nr = std::to_string(n);
  r.Name = "Empf\xE4nger Nummer " + std::to_string(n / 4);
  r.Ort = "M\xFCnchen";
  r.KontoNr = std::to_string(1000000 + n / 4);
  r.BLZ = "37040044";
  r.Bank = "Commerzbank";
  r.Waehrung = "EUR";
  r.BetragEURO = fd::Money::eur(1000 + 100 * (n % 100));
  r.VWZ[0] = "Rechnung " + std::to_string(n);
  r.VWZ[1] = "Kunde Stra\xDF" "e 5";
  r.Textschluessel = kKeys[n % 5];
  r.AuftraggeberKontoNr = std::to_string(99000 + n * kFilesPerRun / kPaymentsPerRun);
  r.AuftraggeberBLZ = "50010517";
  r.AuftraggeberBank = "ING";
  r.AuftraggeberName = "Firma";
  return r;
}

void storeRun(const fd::RunState& state, int count) {
  fd::store::PaymentStore run(state.store, state.user, state.keepUmlauts);
  long aufNr = 0;
  for (int n = 0; n < count; ++n) {
    fd::store::ImportRecord r = payment(n);
    // as an importer does: the ordering account once per file (its A record)
    if (n % (kPaymentsPerRun / kFilesPerRun) == 0) {
      run.findOrCreateOrderingAccount(r);
      aufNr = r.AuftraggeberAufNr;
    }
    r.AuftraggeberAufNr = aufNr;
    run.storePayment(r, false);
  }
  run.bestandPro().execute("update Zahlungen set BestandNr = 0 where BestandNr = -1");
  run.commit();
}

void BM_StorePaymentRun(benchmark::State& bench) {
  fd::RunState state;
  state.user = "bench";
  for (auto _ : bench) {
    bench.PauseTiming();
    state.store.folder = freshFolder("fd-bench-store-run");
    bench.ResumeTiming();
    storeRun(state, kPaymentsPerRun);
  }
  bench.SetItemsProcessed(bench.iterations() * kPaymentsPerRun);
  std::filesystem::remove_all(state.store.folder);
}
BENCHMARK(BM_StorePaymentRun)->Unit(benchmark::kMillisecond)->Iterations(5);

// A folder with one full run pending, accounts set up for both channels with an HBCI
// contact; made once for all benchmarks and removed at exit.
struct PendingRun {
  fd::RunState state;
  PendingRun() {
    state.user = "bench";
    state.store.folder = freshFolder("fd-bench-store-totals");
    storeRun(state, kPaymentsPerRun);
    auto stamm = fd::store::Database::open(state.store, "StammPro.mdb");
    stamm->execute("update Auftraggeber set HBCI = true, Btx = true");
    auto kontakt = fd::store::Database::open(state.store, "orvantis Pro.mdb");
    for (auto a = stamm->openRecordset("select KontoNr, BLZ from Auftraggeber"); !a.eof(); a.moveNext())
      kontakt->execute("insert into Kontakt (KontoNr, BLZ, HBCIKontakt) values (?, ?, 'K')", {a["KontoNr"], a["BLZ"]});
  }
  ~PendingRun() { std::filesystem::remove_all(state.store.folder); }
};

const fd::RunState& pendingRun() {
  static const PendingRun run;
  return run.state;
}

void BM_RebuildTotals(benchmark::State& bench) {
  const fd::RunState& state = pendingRun();
  fd::bench::HeadlessUi ui;
  for (auto _ : bench) fd::store::RebuildTotals(state.store, ui.progressOn("Panel"));
  bench.SetItemsProcessed(bench.iterations() * kPaymentsPerRun);
}
BENCHMARK(BM_RebuildTotals)->Unit(benchmark::kMillisecond);

void BM_TotalsAndGrids(benchmark::State& bench, fd::Channel channel) {
  fd::RunState state = pendingRun();
  state.chosenChannel = channel;
  fd::bench::HeadlessUi ui;
  std::size_t rows = 0;
  for (auto _ : bench) {
    fd::store::PaymentGrids grids =
        fd::store::FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"));
    rows = 0;
    for (const auto& g : grids) rows += g.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  if (rows != kPaymentsPerRun) bench.SkipWithError("not every payment listed");
  bench.SetItemsProcessed(bench.iterations() * kPaymentsPerRun);
}
BENCHMARK_CAPTURE(BM_TotalsAndGrids, HBCI, fd::Channel::HBCI)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TotalsAndGrids, TOnline, fd::Channel::TOnline)->Unit(benchmark::kMillisecond);

}  // namespace

// The payment list of a full run: 32,767 executed payments selected, sorted and filled
// into the list format ("AusZahlungen.rpt"), then rendered into a PDF file.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "Fremddatei/results/DefaultReports.h"
#include "Fremddatei/results/mDruck.h"
#include "Fremddatei/results/ui/render/ReportPainter.h"
#include "Fremddatei/store/Schema.h"

namespace {

constexpr int kPaymentsPerRun = 32767;  // the most one run may hold

// A data folder with one send job whose run executed kPaymentsPerRun transfers to as many
// recipients, plus 1,000 pending payments that the list must leave out.
std::filesystem::path fullRun() {
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / "fd-bench-results";
    std::filesystem::remove_all(f);
    fd::store::createSchema(f);
    fd::results::writeDefaultReports(f);
    fd::store::StoreConfig config{f};
    auto stamm = fd::store::Database::open(config, "StammPro.mdb");
    stamm->execute("insert into Auftraggeber (Bezeichnung, KontoNr, BLZ, Bank) values ('Alpha Handel', '1234567890', '50010517', 'ING-DiBa')");
    auto bestand = fd::store::Database::open(config, "BestandPro.mdb");
    stamm->beginTransaction();
    bestand->beginTransaction();
    for (int n = 0; n < kPaymentsPerRun + 1000; ++n) {
      stamm->execute("insert into EmpfZahlpfl (Nr, E_NameEins, E_Ort, E_KontoNr, E_BLZ) values (?, ?, 'München', ?, '37040044')",
                     {std::to_string(n), "Empfänger Nummer " + std::to_string(n), std::to_string(1000000 + n)});
      bestand->execute(
          "insert into Zahlungen (Auf_Nr, EZ, Textschluessel, Waehrung, BetragEURO, VWZ1, Status, AusDatum, freiT1) "
          "values (1, ?, '51000', 'EUR', ?, ?, ?, '2026-12-13', '10:15:00')",
          {n + 1, 1.0 + (n % 997) * 1.37, "Rechnung " + std::to_string(n), n >= kPaymentsPerRun ? "fremd" : "ausfremd"});
    }
    stamm->commit();
    bestand->commit();
    auto senden = fd::store::Database::open(config, "SendenPro.mdb");
    senden->execute(
        "insert into Senden (Auf_Nr, AuftragZa, Waehrung, AusfuehrungAm, AusfuehrungAmUhrzeit, ausgefuehrt, aktiv) "
        "values (1, 'Überweisung', 'EUR', '2026-12-13', '10:15:00', 'Ja', true)");
    return f;
  }();
  return folder;
}

void PaymentListToPdf(benchmark::State& state) {
  const fd::store::StoreConfig config{fullRun()};
  const auto jobs = fd::results::loadSendJobs(config);
  const auto pdf = config.folder / "liste.pdf";
  std::size_t rows = 0;
  int sheets = 0;
  for (auto _ : state) {
    fd::results::PaymentPrintOptions options;
    options.sortEntry = 1;  // by name and place
    const auto reports = fd::results::expandPaymentReports(config, jobs, options);
    rows = reports.at(0).rows;
    sheets = fd::results::writePdf(reports, pdf);
  }
  state.counters["payments"] = static_cast<double>(rows);
  state.counters["pages"] = sheets;
}
// The paper-free half alone: selection, sorting and filling the template.
void PaymentListFilled(benchmark::State& state) {
  const fd::store::StoreConfig config{fullRun()};
  const auto jobs = fd::results::loadSendJobs(config);
  for (auto _ : state) {
    fd::results::PaymentPrintOptions options;
    options.sortEntry = 1;
    benchmark::DoNotOptimize(fd::results::expandPaymentReports(config, jobs, options));
  }
}
BENCHMARK(PaymentListFilled)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK(PaymentListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  static char platform[] = "-platform", offscreen[] = "offscreen";
  int qtArgc = 3;
  char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

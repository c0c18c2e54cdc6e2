// A separated file imported end to end with variableLaenge: profile, line splitting and
// conversions, bank lookup, StorePayment, the run's end. Each line pays its own recipient.
// The counter rss_growth_MB is how much the process grew during the run: it should follow
// the stored rows, not the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/store/Schema.h"
#include "bench/support/HeadlessUi.h"

namespace {

// Imports for the first ordering account.
class BenchUi : public fd::bench::HeadlessImportUi, public fd::freeimport::OrderingAccountPort {
 public:
  // Every ordering-account question gets the same answer, so the import never waits on a choice.
  std::optional<fd::freeimport::OrderingAccountChoice> chooseOrderingAccount() override {
    return fd::freeimport::OrderingAccountChoice{1, "51000"};
  }
};

const std::filesystem::path& dataFolder() {
  // Built once per process: it removes any leftover folder, creates the schema, registers three
  // bank codes with check-digit method 0 and one ordering account, and writes the profile the
  // import reads.
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / "fd-bench-freeimport";
    std::filesystem::remove_all(f);
    fd::store::createSchema(f);
    const fd::store::StoreConfig config{f};
    auto blz = fd::store::Database::open(config, "BLZPro.mdb");
    for (long code : {37040044L, 10020030L, 50010517L})
      blz->execute("insert into Bankleitzahlen (BLZ, BankName, pz) values (?, 'BANK', 0)", {code});
    auto stamm = fd::store::Database::open(config, "StammPro.mdb");
    stamm->execute(
        "insert into Auftraggeber (KontoNr, KontoNum, BLZ, BLZNum, Bank, NameEins, Leer, HBCI, Btx) values "
        "('1234567', 1234567, '50010517', 50010517, 'BANK', 'FIRMA', 'Giro-/Kontokorrentkonto', -1, 0)");
    // The profile's lines name seven separated columns and map each field to its column number,
    // together with an amount format and the currency spellings.
    std::ofstream(f / "00000001.@fr", std::ios::binary)
        << "Lieferanten\r\nZahlungsauftr\xE4ge;variabel;1\r\nSpalten;7\r\nTrennzeichen;;\r\nTexterkennung;\"\r\n"
           "Name;1\r\nOrt;2\r\nKonto-Nr;3\r\nBLZ;4\r\nBetrag;5;M.MMM,PP\r\nW\xE4hrung;6;DM;EURO;EUR\r\n"
           "Verwendungszweck;7\r\n";
    return f;
  }();
  return folder;
}

std::filesystem::path csvFile(long lines) {
  const auto path = dataFolder() / ("daten-" + std::to_string(lines) + ".csv");
  // Cached per line count, so repetitions reuse the same file.
  if (std::filesystem::exists(path)) return path;
  static const char* kBanks[] = {"37040044", "10020030", "50010517"};
  std::ofstream out(path, std::ios::binary);
  out << "Name;Ort;Konto;BLZ;Betrag;Waehrung;Zweck\r\n";
  // Each line has a quoted name and city, account 1000000+i, one of three bank codes in turn, an
  // amount of 1.234 plus a comma and i mod 100, EUR, and a quoted purpose; for i = 42 the amount
  // field reads 1.234,42.
  for (long i = 0; i < lines; ++i)
    out << "\"M\xFCller " << i << "\";\"K\xF6ln\";" << 1000000 + i << ";" << kBanks[i % 3] << ";1.234," << i % 100
        << ";EUR;\"Rechnung " << i << "\"\r\n";
  return path;
}

long residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  // The second field of statm is the resident page count; for example, 25600 pages of 4096 bytes
  // give 100 MB, with the integer division truncating.
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

void clearRun() {
  const fd::store::StoreConfig config{dataFolder()};
  fd::store::Database::open(config, "BestandPro.mdb")->execute("delete * from Zahlungen");
  // Payments and recipients are cleared between iterations; the ordering account set up in
  // dataFolder stays.
  fd::store::Database::open(config, "StammPro.mdb")->execute("delete * from EmpfZahlpfl");
}

void BM_VariableLaenge(benchmark::State& state) {
  const long lines = state.range(0);
  const fd::freeimport::FreeImportFiles files{dataFolder() / "00000001.@fr", csvFile(lines),
                                              dataFolder() / "FehlerImport.txt"};
  long growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clearRun();
    fd::RunState run;
    run.store = fd::store::StoreConfig{dataFolder()};
    BenchUi ui;
    // Sampled untimed just before the import, so the growth covers the variableLaenge call.
    const long before = residentMegabytes();
    state.ResumeTiming();
    const auto result =
        fd::freeimport::variableLaenge(run, {ui, ui, ui}, fd::freeimport::readProfile(files.profile), files);
    growth = residentMegabytes() - before;
    // The run counts as failed unless it succeeded and stored every line.
    if (!result.success || result.stored != lines) state.SkipWithError("import failed");
  }
  // An iteration-invariant rate multiplies lines by iterations and divides by the elapsed time,
  // which gives lines per second.
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rss_growth_MB"] = static_cast<double>(growth);
}
// One iteration per repetition keeps each RSS reading to a single import; the three repetitions
// are reported only as aggregates.
BENCHMARK(BM_VariableLaenge)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

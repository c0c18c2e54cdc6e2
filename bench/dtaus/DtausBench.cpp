// A DTAUS import of a full run end to end (file preparation and check, bank lookup, check
// digits, StorePayment, run end with channel choice) and writing the same payments as one
// logical DTAUS file. The bank directory is the Bundesbank's file when it is installed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Fremddatei/dtaus/DtausImport.h"
#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/dtaus/DtausWriter.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/validation/BankDirectoryImport.h"
#include "Fremddatei/validation/Pruefziffer.h"
#include "bench/support/HeadlessUi.h"

namespace {

constexpr int kPayments = 32767;  // the most one run could hold before
// The installed directory file is used only when present; without it the folder gets three bank
// codes, all with check-digit method 0.
const std::filesystem::path kBundesbankFile = "/usr/share/ktoblzcheck/blz_20200420.txt";

struct Bank {
  long blz;
  short pz;
};

// A data folder with the bank directory, shared by all benchmarks of this run.
const std::filesystem::path& dataFolder() {
  // Built on the first call and kept for the whole process: any folder left from an earlier run is
  // removed, the schema created, and the bank directory filled.
  static const std::filesystem::path folder = [] {
    auto f = std::filesystem::temp_directory_path() / "fd-bench-dtaus";
    std::filesystem::remove_all(f);
    fd::store::createSchema(f);
    if (std::filesystem::exists(kBundesbankFile)) {
      fd::validation::importBankDirectory(fd::store::StoreConfig{f}, kBundesbankFile);
    } else {
      auto db = fd::store::Database::open(fd::store::StoreConfig{f}, "BLZPro.mdb");
      for (long blz : {37040044L, 10020030L, 50010517L})
        db->execute("insert into Bankleitzahlen (BLZ, BankName, pz) values (?, 'BANK', 0)", {blz});
    }
    return f;
  }();
  return folder;
}

std::vector<Bank> banks() {
  auto db = fd::store::Database::open(fd::store::StoreConfig{dataFolder()}, "BLZPro.mdb");
  std::vector<Bank> result;
  // Every bank with a check-digit method of zero or more; dtausFile picks banks from this list by
  // index modulo its size.
  for (auto rs = db->openRecordset("select BLZ, pz from Bankleitzahlen where pz >= 0"); !rs.eof(); rs.moveNext())
    result.push_back({static_cast<long>(rs["BLZ"].integer()), static_cast<short>(rs["pz"].integer())});
  return result;
}

// A file of n payments, each to its own recipient at one of the directory's banks, with an
// account number whose check digit is right for that bank.
std::filesystem::path dtausFile(int n) {
  auto path = dataFolder() / ("bench-" + std::to_string(n) + ".dta");
  // Once written for a given n, the file is reused by every benchmark and iteration, since the
  // folder lives as long as the process.
  if (std::filesystem::exists(path)) return path;
  const std::vector<Bank> all = banks();
  std::ofstream out(path, std::ios::binary);
  fd::dtaus::DtausWriter writer(out, fd::store::Datum::heute());
  fd::dtaus::DtausKopf kopf{"50010517", "99000", "FIRMA", "", true, "51000", ""};
  writer.writeA(kopf);
  std::size_t b = 0;
  for (int i = 0; i < n; ++i) {
    fd::dtaus::DtausPosten p;
    // Starting at bank b, each bank is tried in turn. The account is 1000000+i with one more
    // digit: i = 5 tries 10000050 to 10000059. The first account the bank's check method accepts
    // (result 0) is kept, and if no digit passes, the next bank is tried.
    for (;; ++b) {
      const Bank& bank = all[b % all.size()];
      p.BLZ = std::to_string(bank.blz);
      for (char last = '0'; last <= '9' && p.KontoNr.empty(); ++last) {
        std::string konto = std::to_string(1000000 + i) + last;
        if (fd::validation::PruefzifferPruefen(bank.pz, konto, p.BLZ) == 0) p.KontoNr = konto;
      }
      if (!p.KontoNr.empty()) break;
    }
    // Moves past the bank just used, so consecutive payments spread over the directory instead of
    // piling onto one bank.
    ++b;
    p.Name = "EMPFAENGER " + std::to_string(i);
    // Every fourth payment gets the other key; amounts run from 1000 to 5999 and then repeat.
    p.Textschluessel = i % 4 == 0 ? "53000" : "51000";
    p.BetragEUR = 1000 + static_cast<std::uint64_t>(i % 5000);
    p.VWZ1 = "RECHNUNG " + std::to_string(i);
    p.weitereVerwendungszwecke = {"KUNDE " + std::to_string(i)};
    writer.writeC(p);
  }
  // The E record is written after all C records, just as the A record came before them.
  writer.writeE();
  return path;
}

void clearPayments() {
  fd::store::StoreConfig config{dataFolder()};
  // Removes stored payments, recipients and ordering accounts, so each import starts from the same
  // empty tables whatever the previous one stored.
  fd::store::Database::open(config, "BestandPro.mdb")->execute("delete * from Zahlungen");
  fd::store::Database::open(config, "StammPro.mdb")->execute("delete * from EmpfZahlpfl");
  fd::store::Database::open(config, "StammPro.mdb")->execute("delete * from Auftraggeber");
}

fd::RunState runState() {
  fd::RunState state;
  state.store = fd::store::StoreConfig{dataFolder()};
  state.user = "bench";
  state.PruefungAn = true;
  return state;
}

void BM_ImportDtausFile(benchmark::State& s) {
  const auto file = dtausFile(kPayments);
  fd::bench::HeadlessImportUi ui;
  for (auto _ : s) {
    // Clearing and the fresh run state stay out of the measured time; only prepare and run are
    // timed.
    s.PauseTiming();
    clearPayments();
    fd::RunState state = runState();
    s.ResumeTiming();
    fd::dtaus::DtausImport import(state);
    if (!import.prepare({file}, ui)) s.SkipWithError(ui.last.c_str());
    auto lauf = import.run({ui, ui});
    // gespeichert must equal the file's payment count; a shortfall fails the benchmark with the
    // last message the headless UI received.
    if (lauf.gespeichert != kPayments) s.SkipWithError(("not every payment was stored: " + ui.last).c_str());
  }
  s.SetItemsProcessed(s.iterations() * kPayments);
}
BENCHMARK(BM_ImportDtausFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_WriteDtausFile(benchmark::State& s) {
  const auto file = dtausFile(kPayments);
  fd::bench::HeadlessImportUi ui;
  fd::RunState state = runState();
  // Untimed setup: one import fills the store so that there are payments to write.
  clearPayments();
  {
    fd::dtaus::DtausImport import(state);
    import.prepare({file}, ui);
    import.run({ui, ui});
  }
  auto konto = fd::store::Database::open(state.store, "StammPro.mdb")->openRecordset("select Auf_Nr from Auftraggeber");
  // Takes the first Auftraggeber row, which after clearPayments can only come from the import just
  // run.
  const long aufNr = static_cast<long>(konto["Auf_Nr"].integer());
  const auto out = dataFolder() / "out.dta";
  for (auto _ : s) {
    s.PauseTiming();
    // The previous output is removed untimed, so every write starts without the file.
    std::filesystem::remove(out);
    s.ResumeTiming();
    fd::dtaus::WriteDtausFile(state, ui, aufNr, "EUR", "51000", {}, out, "", 1, true, fd::Channel::HBCI);
  }
  // Only the last written file is checked, by counting its payments.
  if (fd::dtaus::scanDtausFile(out).zahlungen != kPayments) s.SkipWithError("not every payment was written");
  s.SetItemsProcessed(s.iterations() * kPayments);
}
BENCHMARK(BM_WriteDtausFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

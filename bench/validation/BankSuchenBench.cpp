// Bank lookups as an import makes them: one per record, on the full Bundesbank directory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Schema.h"
#include "Fremddatei/validation/BankDirectory.h"
#include "Fremddatei/validation/BankDirectoryImport.h"

namespace {

const std::filesystem::path kBankFile = "/usr/share/ktoblzcheck/blz_20200420.txt";

// A data folder with the full directory, made once for all runs.
struct LoadedDirectory {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "fd-bench-banksuchen";
  std::vector<std::int32_t> codes;  // every code of the directory and as many unknown ones

  LoadedDirectory() {
    std::filesystem::remove_all(folder);
    fd::store::createSchema(folder);
    fd::validation::importBankDirectory(fd::store::StoreConfig{folder}, kBankFile);
    auto db = fd::store::Database::open(fd::store::StoreConfig{folder}, "BLZPro.mdb");
    for (auto rs = db->openRecordset("select BLZ from Bankleitzahlen"); !rs.eof(); rs.moveNext()) {
      codes.push_back(static_cast<std::int32_t>(rs["BLZ"].integer()));
      codes.push_back(codes.back() + 1);  // mostly not a bank code
    }
    std::shuffle(codes.begin(), codes.end(), std::mt19937(47));
  }
  ~LoadedDirectory() { std::filesystem::remove_all(folder); }
};

LoadedDirectory& loaded() {
  static LoadedDirectory directory;
  return directory;
}

void BM_BankSuchen(benchmark::State& state) {
  if (!std::filesystem::exists(kBankFile)) {
    state.SkipWithError("bank-code file not installed");
    return;
  }
  LoadedDirectory& data = loaded();
  auto directory = fd::validation::BankDirectory::open(fd::store::StoreConfig{data.folder});
  fd::validation::BankRecord current;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(directory.BankSuchen(data.codes[i], current));
    if (++i == data.codes.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BankSuchen);

// What an import run pays once before its first record.
void BM_BankDirectoryLoad(benchmark::State& state) {
  if (!std::filesystem::exists(kBankFile)) {
    state.SkipWithError("bank-code file not installed");
    return;
  }
  LoadedDirectory& data = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(fd::validation::BankDirectory::open(fd::store::StoreConfig{data.folder}).size());
}
BENCHMARK(BM_BankDirectoryLoad)->Unit(benchmark::kMillisecond);

}  // namespace

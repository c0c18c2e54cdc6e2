// Check-digit engine throughput: checks per second for every method code and over a mix of
// all codes, on account numbers of six to ten digits as imports bring them.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Fremddatei/validation/Pruefziffer.h"

namespace {

constexpr const char* kBlz = "13051172";

std::vector<std::string> kontonummern(std::size_t anzahl) {
  std::mt19937_64 zufall(20011231);
  std::vector<std::string> nummern;
  nummern.reserve(anzahl);
  for (std::size_t n = 0; n < anzahl; ++n) {
    std::string nummer(6 + zufall() % 5, '0');
    for (char& c : nummer) c = static_cast<char>('0' + zufall() % 10);
    if (nummer[0] == '0') nummer[0] = '1';
    nummern.push_back(nummer);
  }
  return nummern;
}

void BM_Methode(benchmark::State& state) {
  const auto methode = static_cast<short>(state.range(0));
  const std::vector<std::string> nummern = kontonummern(1024);
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fd::validation::PruefzifferPruefen(methode, nummern[n], kBlz));
    n = (n + 1) % nummern.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Methode)->DenseRange(0, 98);

void BM_MischungAllerMethoden(benchmark::State& state) {
  const std::vector<std::string> nummern = kontonummern(4096);
  std::mt19937 zufall(4711);
  std::vector<short> methoden(nummern.size());
  for (short& m : methoden) m = static_cast<short>(zufall() % 99);
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fd::validation::PruefzifferPruefen(methoden[n], nummern[n], kBlz));
    n = (n + 1) % nummern.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MischungAllerMethoden);

}  // namespace

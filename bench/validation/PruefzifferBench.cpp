// Check-digit engine throughput: checks per second for every method code and over a mix of
// all codes of each rule set, on account numbers of six to ten digits as imports bring them;
// and the IBAN computed and checked.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Fremddatei/validation/Iban.h"
#include "Fremddatei/validation/Pruefziffer.h"

namespace {

// The same bank code goes into every check-digit test, every IBAN computed and every IBAN checked
// in this file.
constexpr const char* kBlz = "13051172";

// Draws `anzahl` account numbers from a fixed seed, so each benchmark and each run sees the same
// sequence.
std::vector<std::string> kontonummern(std::size_t anzahl) {
  std::mt19937_64 zufall(20011231);
  std::vector<std::string> nummern;
  nummern.reserve(anzahl);
  for (std::size_t n = 0; n < anzahl; ++n) {
    // The length is 6 plus a draw modulo 5, so 6 to 10 digits; a draw of 12 gives 12 % 5 = 2 and
    // an eight-digit number.
    std::string nummer(6 + zufall() % 5, '0');
    for (char& c : nummer) c = static_cast<char>('0' + zufall() % 10);
    // A leading zero becomes 1, so the number keeps all the digits its drawn length gave it.
    if (nummer[0] == '0') nummer[0] = '1';
    nummern.push_back(nummer);
  }
  return nummern;
}

// `state.range(0)` is the integer method code set by DenseRange. Each iteration checks the next of
// 1024 numbers and wraps to the first, so one method is timed over varied digits.
void BM_Methode(benchmark::State& state) {
  const auto methode = fd::validation::MethodCode(static_cast<int>(state.range(0)));
  const std::vector<std::string> nummern = kontonummern(1024);
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fd::validation::PruefzifferPruefen(methode, nummern[n], kBlz));
    n = (n + 1) % nummern.size();
  }
  state.SetItemsProcessed(state.iterations());
}
// DenseRange(0, 98) registers 99 benchmarks, one for each integer from 0 to 98.
BENCHMARK(BM_Methode)->DenseRange(0, 98);

// Every code the rule set implements, in random order.
std::vector<fd::validation::MethodCode> gemischteMethoden(fd::Pruefzifferregeln regeln, std::size_t anzahl) {
  std::vector<fd::validation::MethodCode> umgesetzt;
  // The candidate codes are a first character from 0–9 and A–E with a second digit 0–9, giving 15
  // × 10 = 150 strings. Only those that istUmgesetzt accepts for `regeln` are kept.
  for (char erste : std::string("0123456789ABCDE")) {
    for (char zweite = '0'; zweite <= '9'; ++zweite) {
      const auto code = fd::validation::MethodCode::parse(std::string{erste, zweite});
      if (fd::validation::istUmgesetzt(*code, regeln)) umgesetzt.push_back(*code);
    }
  }
  // The fixed seed keeps the drawn mix the same on each run. Each of the `anzahl` slots gets a
  // uniformly drawn implemented code.
  std::mt19937 zufall(4711);
  std::vector<fd::validation::MethodCode> methoden(anzahl);
  for (auto& m : methoden) m = umgesetzt[zufall() % umgesetzt.size()];
  return methoden;
}

// Methods and numbers share one index and one length of 4096, so each account number is always
// checked with the same method. The label shows the rule set's display name.
void BM_MischungAllerMethoden(benchmark::State& state) {
  const auto regeln = static_cast<fd::Pruefzifferregeln>(state.range(0));
  const std::vector<std::string> nummern = kontonummern(4096);
  const std::vector<fd::validation::MethodCode> methoden = gemischteMethoden(regeln, nummern.size());
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fd::validation::PruefzifferPruefen(methoden[n], nummern[n], kBlz, regeln));
    n = (n + 1) % nummern.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(fd::displayName(regeln));
}
// One run for each rule set, passed as its integer value.
BENCHMARK(BM_MischungAllerMethoden)
    ->Arg(static_cast<int>(fd::Pruefzifferregeln::Stand2002))
    ->Arg(static_cast<int>(fd::Pruefzifferregeln::Aktuell));

void BM_IbanBerechnen(benchmark::State& state) {
  const std::vector<std::string> nummern = kontonummern(4096);
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fd::validation::deutscheIban(kBlz, nummern[n]));
    n = (n + 1) % nummern.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IbanBerechnen);

// IBANs as people type them: in groups of four, every fourth one with a wrong check digit.
void BM_IbanPruefen(benchmark::State& state) {
  std::vector<std::string> ibans;
  for (const std::string& nummer : kontonummern(4096)) {
    // The IBAN is converted to paper form. Entries 3, 7, 11 and so on get their character at index
    // 3, the second check digit, raised by one, with 9 wrapping to 0. A shift of at most nine in
    // the check number can never be a multiple of 97, so these entries fail.
    std::string iban = fd::validation::ibanPapierform(*fd::validation::deutscheIban(kBlz, nummer));
    if (ibans.size() % 4 == 3) iban[3] = iban[3] == '9' ? '0' : static_cast<char>(iban[3] + 1);
    ibans.push_back(iban);
  }
  std::size_t n = 0;
  for (auto _ : state) {
    // The check is given the paper form with its spaces, not the compact IBAN.
    benchmark::DoNotOptimize(fd::validation::pruefeIbanForm(ibans[n]));
    n = (n + 1) % ibans.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IbanPruefen);

}  // namespace

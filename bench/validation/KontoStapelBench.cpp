// The batch check-digit mode end to end: 1,000,000 lines "BLZ KONTO" of banks of the
// Bundesbank file fed through "fremddatei-cli konto", and the same file through Debian's
// ktoblzcheck command (when installed) for comparison. Each run is one process over files
// on disk, so the figure includes reading the directory, parsing and writing the answers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kBundesbankFile = "/usr/share/ktoblzcheck/blz_20200420.txt";
constexpr int kZeilen = 1000000;

struct Stapel {
  fs::path ordner;
  fs::path eingabe;
  bool bereit = false;
};

// A data folder with the Bundesbank file as directory and an input of a million lines,
// made once for all runs.
const Stapel& stapel() {
  static const Stapel s = [] {
    Stapel st;
    st.ordner = fs::temp_directory_path() / "fremddatei-konto-stapel";
    fs::remove_all(st.ordner);
    fs::create_directories(st.ordner / "daten");
    const std::string daten = " --data " + (st.ordner / "daten").string();
    if (!fs::exists(kBundesbankFile) ||
        std::system((std::string(FD_CLI) + " init" + daten + " >/dev/null && " + FD_CLI + " blz import " +
                     kBundesbankFile.string() + daten + " >/dev/null")
                        .c_str()) != 0)
      return st;
    std::vector<std::string> banken;
    std::ifstream datei(kBundesbankFile, std::ios::binary);
    for (std::string zeile; std::getline(datei, zeile);)
      if (zeile.size() > 9 && zeile[8] == '1') banken.push_back(zeile.substr(0, 8));
    std::mt19937_64 zufall(1000000);
    st.eingabe = st.ordner / "konten.txt";
    std::ofstream out(st.eingabe, std::ios::binary);
    for (int i = 0; i < kZeilen; ++i)
      out << banken[zufall() % banken.size()] << '\t' << 1000000 + zufall() % 9000000000ULL << '\n';
    st.bereit = static_cast<bool>(out);
    return st;
  }();
  return s;
}

void laufen(benchmark::State& state, const std::string& befehl) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(befehl.c_str()) != 0) {
      state.SkipWithError(("Befehl fehlgeschlagen: " + befehl).c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * kZeilen);
}

void BM_KontoStapel(benchmark::State& state) {
  const Stapel& s = stapel();
  if (!s.bereit) {
    state.SkipWithError("Bankleitzahlendatei fehlt");
    return;
  }
  laufen(state, std::string(FD_CLI) + " konto --data " + (s.ordner / "daten").string() + " < " + s.eingabe.string() +
                    " > " + (s.ordner / "antworten.txt").string());
}
BENCHMARK(BM_KontoStapel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KtoblzcheckStapel(benchmark::State& state) {
  const Stapel& s = stapel();
  if (!s.bereit || std::system("command -v ktoblzcheck >/dev/null") != 0) {
    state.SkipWithError("ktoblzcheck (Debian-Paket ktoblzcheck) fehlt");
    return;
  }
  // The command wants a bank code and an account besides --infile and ignores them; its exit
  // status is the verdict on the last line.
  laufen(state, "ktoblzcheck --outformat=oneline --infile=" + s.eingabe.string() + " --outfile=" +
                    (s.ordner / "ktoblzcheck.txt").string() + " 0 0 2>/dev/null; true");
}
BENCHMARK(BM_KtoblzcheckStapel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

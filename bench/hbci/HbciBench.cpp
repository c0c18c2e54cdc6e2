// bench_hbci: 1,000 single transfers in one dialog against fremddatei-testbank on the
// loopback address, over HTTPS. Reports orders per second and how the time splits between
// our side (building, encoding, decoding, evaluating) and the line (TLS, HTTP and the
// bank's own work). A second benchmark measures the codec alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "Fremddatei/execution/hbci/Dialog.h"
#include "Fremddatei/execution/hbci/Feedback.h"
#include "tests/execution/hbci/TestBankProcess.h"

using namespace fd::hbci;

namespace {

// Orders sent in the one dialog of each iteration.
constexpr int kOrders = 1000;

// Counts the time spent inside the wrapped transport.
class TimedTransport : public Transport {
 public:
  explicit TimedTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}
  // Adds the wall time of each exchange to spent; the benchmark counts that sum as line time.
  std::string exchange(std::string_view message) override {
    auto start = std::chrono::steady_clock::now();
    std::string answer = inner_->exchange(message);
    spent += std::chrono::steady_clock::now() - start;
    return answer;
  }
  std::chrono::steady_clock::duration spent{};

 private:
  std::unique_ptr<Transport> inner_;
};

// A transfer order for number n: a fixed ordering account, recipient account 1000000+n at one
// bank, an amount from 100+n, and a second purpose line containing + and %.
Segment transfer(int n) {
  Segment s = makeSegment("HKUEB", 4);
  setNamed(s, "AuftraggeberKontoverbindung1", "Kontonummer1", "4711001");
  setNamed(s, "AuftraggeberKontoverbindung1", "Laenderkennzeichen1", "280");
  setNamed(s, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", "20041155");
  setNamed(s, "EmpfaengerKontoverbindung1", "Kontonummer1", std::to_string(1000000 + n));
  setNamed(s, "EmpfaengerKontoverbindung1", "Laenderkennzeichen1", "280");
  setNamed(s, "EmpfaengerKontoverbindung1", "Kreditinstitutcode1", "10020030");
  setNamed(s, "EmpfaengerNameEins1", "1", "EMPFAENGER " + std::to_string(n));
  setNamed(s, "Zahlungsbetrag1", "Wert1", formatAmount(100 + n));
  setNamed(s, "Zahlungsbetrag1", "Waehrung1", "EUR");
  setNamed(s, "Textschluessel1", "1", "51");
  setNamed(s, "Verwendungszweck1", "Zeile1", "RECHNUNG " + std::to_string(n));
  setNamed(s, "Verwendungszweck1", "Zeile2", "KUNDE 4711 + 50% RABATT");
  return s;
}

void BM_ThousandTransfersInOneDialog(benchmark::State& state) {
  auto folder = std::filesystem::temp_directory_path() / "fremddatei-bench-hbci";
  // A fresh folder for the test bank process, which is started with one bank code, one user and
  // one account.
  std::filesystem::remove_all(folder);
  fd::test::TestBankProcess bank(folder, {"--blz", "20041155", "--user", "testuser:12345", "--account", "4711001:BENCH"});
  double orders = 0, line = 0, total = 0;
  for (auto _ : state) {
    // Each iteration gets a new transport, so spent starts at zero and holds only this dialog's
    // exchanges.
    TimedTransport transport(makeHttpsTransport({bank.url(), bank.caFile(), 5000, 30000}));
    // total starts once the transport exists and covers initialise, every send with its
    // evaluation, and end.
    auto start = std::chrono::steady_clock::now();
    HbciDialog dialog(transport, {"20041155", "testuser", "", 220}, fd::Secret(std::string("12345")));
    dialog.initialise();
    for (int i = 0; i < kOrders; ++i) {
      Evaluation e = evaluate(dialog.send(transfer(i)));
      // An error on any order fails the benchmark with the bank's error text.
      if (e.error) state.SkipWithError(e.errorText.c_str());
    }
    dialog.end();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    line += std::chrono::duration<double>(transport.spent).count();
    orders += kOrders;
  }
  // These are rates over all iterations: 3,000 orders in 6 s of dialog time give 500 orders/s, and
  // if 4.5 s of that was line time, the client share is 25 % and the line share 75 %.
  state.counters["orders_per_s"] = benchmark::Counter(orders / total);
  state.counters["client_share_pct"] = benchmark::Counter(100.0 * (total - line) / total);
  state.counters["line_share_pct"] = benchmark::Counter(100.0 * line / total);
}
BENCHMARK(BM_ThousandTransfersInOneDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

// The codec alone: one signed order message built and read back, as the bank would.
void BM_OrderMessageEncodeDecode(benchmark::State& state) {
  // Uses the same 220 that is passed to the dialog above; nothing here goes over the network.
  Framing f = framingFor(220);
  Signer signer{"20041155", "testuser", "0", false};
  MessageHead head{220, "TB000001", 2, "", 0};
  int n = 0;
  for (auto _ : state) {
    // n grows each iteration, so every message carries a different order; DoNotOptimize keeps the
    // decoded result from being discarded.
    std::string wire = buildCustomerMessage(f, head, signer, {transfer(n++)}, "12345", "", "123456789");
    auto plain = openEnvelope(decodeMessage(wire).segments);
    benchmark::DoNotOptimize(plain);
  }
  // Items per second here count messages that were built and decoded.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OrderMessageEncodeDecode);

}  // namespace

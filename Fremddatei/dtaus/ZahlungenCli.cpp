#include "Fremddatei/dtaus/ZahlungenCli.h"

#include <cstdint>
#include <ostream>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/dtaus/ImportCli.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/Totals.h"

namespace fd {

namespace {

constexpr int kOk = 0, kRefused = 1;

// A stored amount in cents, its sign kept; a blank cell holds none.
std::int64_t cents(const store::Value& amount) {
  return store::storedAmount(amount, Currency::EUR).value_or(Money::eur(0)).cents;
}

// "yyyy-mm-dd" as the grids show a date, "dd.mm.yyyy".
std::string germanDate(const std::string& iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

// One payment: due date, recipient, account, bank code, amount and currency, first purpose
// line, ordering account; fields separated by tabs.
void printPayment(std::ostream& out, const store::PaymentGrid& grid, std::size_t row) {
  const bool dem = !grid.cell(row, "Betrag").isNull() && !grid.cell(row, "Betrag").text().empty();
  out << "  " << germanDate(grid.cell(row, "TerminVon").text()) << "\t" << grid.cell(row, "E_NameEins").text() << "\t"
      << grid.cell(row, "E_KontoNr").text() << "\t" << grid.cell(row, "E_BLZ").text() << "\t"
      << dtaus::euro(cents(grid.cell(row, dem ? "Betrag" : "BetragEURO"))) << " " << (dem ? "DEM" : "EUR") << "\t"
      << grid.cell(row, "VWZ1").text() << "\t" << grid.cell(row, "Bezeichnung").text() << "\n";
}

void printGrid(std::ostream& out, const store::OrderKind& kind, const store::PaymentGrid& grid) {
  std::int64_t dem = 0, eur = 0;
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    dem += cents(grid.cell(r, "Betrag"));
    eur += cents(grid.cell(r, "BetragEURO"));
  }
  out << kind.displayName << " (" << kind.textschluessel << "): "
      << dtaus::paymentTotals(static_cast<std::int64_t>(grid.rows.size()), dem, eur) << "\n";
  for (std::size_t r = 0; r < grid.rows.size(); ++r) printPayment(out, grid, r);
}

// The channel of --kanal, else the one the import windows choose (ChooseChannel with the
// preference of the settings record).
bool chooseChannel(const CliContext& ctx, const CliArgs& args, RunState& state) {
  if (const auto kanal = args.value("kanal")) {
    state.chosenChannel = channelPreferenceOption(*kanal);
    return true;
  }
  state.channelPreference = storedChannelPreference(settingsFolder());
  CliUi ui(ctx.err);
  return importing::chooseChannelOrTell(state, ui);
}

int listPendingPayments(CliContext& ctx, const CliArgs& args) {
  if (!args.positional.empty()) throw UsageError("zahlungen erwartet keine weiteren Wörter");
  RunState state;
  state.store = ctx.storeConfig();
  if (!chooseChannel(ctx, args, state)) return kRefused;

  CliUi ui(ctx.err);
  const store::PaymentGrids grids =
      store::FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"));
  ctx.out << "Ausführung über " << storedText(*state.chosenChannel) << ".\n";
  bool listed = false;
  for (std::size_t i = 0; i < grids.size(); ++i) {
    // as in the windows, a kind without payments has no tab
    if (grids[i].rows.empty()) continue;
    printGrid(ctx.out, store::kOrderKinds[i], grids[i]);
    listed = true;
  }
  if (!listed) ctx.out << "Keine offenen Zahlungen.\n";
  return kOk;
}

}  // namespace

std::vector<CliCommand> zahlungenCommands() {
  return {
      {"zahlungen",
       "zahlungen [--data ORDNER] [--kanal HBCI|T-Online]   die offenen Zahlungen je Auftragsart mit Anzahl und "
       "Summen (ohne --kanal: der Übertragungsweg, den die Auftraggeberkonten zulassen)",
       {},
       {"kanal"},
       listPendingPayments},
  };
}

}  // namespace fd

#include "Fremddatei/freeimport/FreeImportCli.h"

#include <algorithm>
#include <cmath>

#include "Fremddatei/app/Session.h"
#include "Fremddatei/dtaus/ImportCli.h"
#include "Fremddatei/dtaus/ImportRun.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/store/TextOps.h"

namespace fd {

namespace {

using namespace fd::dtaus;

constexpr int kOk = 0, kRefused = 1;
constexpr const char* kTextKeys[] = {"51000", "53000", "54000", "05000", "04000"};

// The ordering account and text key come from the command line instead of f_Auftraggeber.
class FreeImportCliUi : public ImportCliUi {
 public:
  FreeImportCliUi(std::ostream& err, OnInvalid onInvalid, long aufNr, std::string key)
      : ImportCliUi(err, onInvalid), aufNr_(aufNr), key_(std::move(key)) {}
  bool chooseOrderingAccount(RunState& state) override {
    state.chosenAufNr = aufNr_;
    state.chosenTextschluessel = key_;
    state.accountChosen = true;
    return true;
  }

 private:
  long aufNr_;
  std::string key_;
};

std::string textKeyOption(const CliArgs& args) {
  const std::string key = args.value("key").value_or("");
  if (std::find(std::begin(kTextKeys), std::end(kTextKeys), key) == std::end(kTextKeys))
    throw UsageError("--key erwartet 51000, 53000, 54000, 05000 oder 04000");
  return key;
}

// A profile named by its file in the data folder ("00000003.@fr") or by a path.
std::filesystem::path profilePath(const CliContext& ctx, const std::string& name) {
  const std::filesystem::path inDataFolder = ctx.dataFolder() / name;
  return std::filesystem::exists(name) || !std::filesystem::exists(inDataFolder) ? std::filesystem::path(name)
                                                                                  : inDataFolder;
}

std::uint64_t cents(double amount) { return static_cast<std::uint64_t>(std::llround(std::fabs(amount) * 100)); }

// The totals of the stored payments, in the form "import dta" shows a file's totals.
void printTotals(std::ostream& out, const store::StoreConfig& config) {
  auto db = store::Database::open(config, "BestandPro.mdb");
  auto rs = db->openRecordset(
      "select count(*) as Anzahl, sum(Betrag) as DEM, sum(BetragEURO) as EUR from Zahlungen where Status = 'fremd'");
  out << paymentTotals(rs["Anzahl"].integer(), cents(rs["DEM"].number()), cents(rs["EUR"].number())) << "\n";
}

int importProfile(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw UsageError("import profile erwartet eine Profildatei und eine Datendatei");
  const long aufNr = aufNrOption(args);
  const std::string key = textKeyOption(args);
  const OnInvalid onInvalid = onInvalidOption(args);
  RunState state = cliRunState(ctx, args);
  FreeImportCliUi ui(ctx.err, onInvalid, aufNr, key);

  // As in the window: every import starts without pending payments.
  clearPendingPayments(state.store);
  const freeimport::FreeImportFiles files{profilePath(ctx, args.positional[0]), args.positional[1],
                                          errorFilePath(state.dataFolder(), Datum::heute())};
  const freeimport::FreeImportResult result = freeimport::importWithProfile(state, ui, files);
  if (!result.success) return kRefused;
  printTotals(ctx.out, state.store);
  const bool channel = !result.lateEuro && chooseChannelOrTell(state, ui);
  printRunOutcome(ctx.out, result.stored, result.rejected, files.errorFile, channel ? state.chosenChannel : "");
  if (result.lateEuro) {
    ui.tell("Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.");
    return kRefused;
  }
  return kOk;
}

}  // namespace

std::vector<CliCommand> freeimportCommands() {
  return {
      {"import profile",
       "import profile [--data ORDNER] PROFIL DATEI --account AUF_NR --key TEXTSCHLÜSSEL [--check-digits] "
       "[--on-invalid skip|accept|stop] [--statistik]   eine Datei mit einem Importprofil einlesen",
       {"check-digits", "statistik"}, importProfile},
  };
}

}  // namespace fd

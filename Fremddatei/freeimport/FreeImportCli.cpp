/*
 * Provides the command-line commands for importing a data file with a profile and for showing a
 * profile. importProfile takes the ordering account and text key from options and hands them to
 * the importer through a port that always gives that answer. It holds the data folder's import
 * lock while it runs importWithProfile and, after a successful run, prints the totals, the channel
 * choice and any cut texts. showProfile reads a profile the way the importers do, prints it, and
 * gives status 1 whenever the importers would refuse it. freeimportCommands registers both
 * commands.
 */
#include "Fremddatei/freeimport/FreeImportCli.h"

#include <algorithm>

#include "Fremddatei/session/Session.h"
#include "Fremddatei/dtaus/ImportCli.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/freeimport/FreeImport.h"
#include "Fremddatei/freeimport/Profile.h"
#include "Fremddatei/store/ImportLock.h"
#include "Fremddatei/store/OrderKinds.h"
#include "Fremddatei/store/TextOps.h"

namespace fd {

namespace {

using namespace fd::dtaus;

constexpr int kOk = 0, kRefused = 1;

// The ordering account and text key come from the command line instead of f_Auftraggeber.
class GivenOrderingAccount : public freeimport::OrderingAccountPort {
 public:
  explicit GivenOrderingAccount(freeimport::OrderingAccountChoice choice) : choice_(std::move(choice)) {}
  // Gives the same choice every time it is asked, so the importer never sees a cancelled choice.
  // This includes the second question a host export asks when its header's account is not in the
  // bank directory.
  std::optional<freeimport::OrderingAccountChoice> chooseOrderingAccount() override { return choice_; }

 private:
  freeimport::OrderingAccountChoice choice_;
};

std::string textKeyOption(const CliArgs& args) {
  const std::string key = args.value("key").value_or("");
  if (!store::isOrderKindKey(key))
    throw UsageError("--key erwartet 51000, 53000, 54000, 05000 oder 04000");
  return key;
}

// A profile named by its file in the data folder ("00000003.@fr") or by a path.
std::filesystem::path profilePath(const CliContext& ctx, const std::string& name) {
  const std::filesystem::path inDataFolder = ctx.dataFolder() / name;
  // The name as typed wins when it exists or when the data folder has no such file, so an error
  // names the path the person gave. For example, "00000003.@fr" that exists only in the data
  // folder resolves to that folder's file.
  return std::filesystem::exists(name) || !std::filesystem::exists(inDataFolder) ? std::filesystem::path(name)
                                                                                  : inDataFolder;
}

// The totals of the stored payments, in the form "import dta" shows a file's totals; added
// up in cents.
void printTotals(std::ostream& out, const store::StoreConfig& config) {
  auto db = store::Database::open(config, "BestandPro.mdb");
  // Counts every payment whose status is 'fremd', not only those of this run.
  auto rs = db->openRecordset(
      "select count(*) as Anzahl, sum(cents(Betrag)) as DEM, sum(cents(BetragEURO)) as EUR from Zahlungen "
      "where Status = 'fremd'");
  out << paymentTotals(rs["Anzahl"].integer(), rs["DEM"].integer(), rs["EUR"].integer()) << "\n";
}

int importProfile(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 2) throw UsageError("import profile erwartet eine Profildatei und eine Datendatei");
  const long aufNr = aufNrOption(args);
  const std::string key = textKeyOption(args);
  const OnInvalid onInvalid = onInvalidOption(args);
  RunState state = cliRunState(ctx, args);
  CliUi ui(ctx.err);
  OnInvalidEditor editor(onInvalid);
  GivenOrderingAccount account({aufNr, key});

  // One import per data folder at a time; the run itself replaces the pending payments.
  const store::ImportLock lock(state.dataFolder(), "fremddatei-cli import profile");
  const freeimport::FreeImportFiles files{profilePath(ctx, args.positional[0]), args.positional[1],
                                          importing::errorFilePath(state.dataFolder(), store::Datum::heute())};
  const freeimport::FreeImportResult result = freeimport::importWithProfile(state, {ui, editor, account}, files);
  // A refused or aborted run prints nothing to out; its message has already gone to err through
  // CliUi.
  if (!result.success) return kRefused;
  printTotals(ctx.out, state.store);
  // When a DEM payment came in after the last DEM day, the short-circuit skips the channel choice
  // entirely, and printRunOutcome gets no channel.
  const bool channel = !result.lateEuro && importing::chooseChannelOrTell(state, ui);
  printRunOutcome(ctx.out, result.stored, result.rejected, files.errorFile,
                  channel ? state.chosenChannel : std::nullopt);
  if (!result.cuts.empty()) ctx.out << describeCuts(result.cuts) << "\n";
  // The payments of a late-euro run stay stored and are reported above, but the command still ends
  // with status 1.
  if (result.lateEuro) {
    ui.tell("Zum 01.01.2002 können Zahlungsaufträge nur noch in der Währung EUR abgewickelt werden.");
    return kRefused;
  }
  return kOk;
}

// A separator or qualifier as the profile has it ("Tabstop" and "(kein)" included); only a
// blank would not be seen.
std::string layoutCharacter(const std::optional<std::string>& value) {
  if (!value) return "(nicht angegeben)";
  // A blank becomes "(Leerzeichen)"; every other value, such as "Tabstop", is printed unchanged.
  return *value == " " ? "(Leerzeichen)" : *value;
}

// Where a column stands: its number in a separated file, its characters in a fixed one.
std::string columnPlace(const freeimport::Profile& profile, const freeimport::ColumnEntry& column) {
  if (!profile.isFixedWidth()) return "Spalte " + std::to_string(column.position);
  // Gives an inclusive range. For example, position 19 with length 27 prints "Zeichen 19-45".
  return "Zeichen " + std::to_string(column.position) + "-" + std::to_string(column.position + column.length - 1);
}

// The extras of a column entry, named by what they mean for its type.
std::string columnExtras(const freeimport::ColumnEntry& column) {
  static const std::vector<std::string> currencyCodes{"DM", "EURO", "sonst"};
  static const std::vector<std::string> frequencyCodes{"einmalig",        "monatlich",    "2-monatlich",
                                                       "vierteljährlich", "halbjährlich", "jährlich"};
  const std::vector<std::string>* names = nullptr;
  if (column.type == "Währung") names = &currencyCodes;
  if (column.type == "Zahlweise") names = &frequencyCodes;
  std::string text;
  for (std::size_t i = 0; i < column.extras.size(); ++i) {
    // Only the first extra gets the ", Format " prefix, and only for a type without names. For
    // Zahlweise with extras {"E","M"}, this gives `, einmalig = "E", monatlich = "M"`. Extras
    // beyond the name list are quoted without a name.
    text += i == 0 ? (names ? ", " : ", Format ") : ", ";
    if (names && i < names->size()) text += (*names)[i] + " = ";
    text += names ? "\"" + column.extras[i] + "\"" : column.extras[i];
  }
  return text;
}

void printProfile(std::ostream& out, const freeimport::Profile& profile) {
  out << "Name: " << profile.name << "\n"
      << "Art: " << profile.kind << "\n"
      << "Aufbau: " << profile.layout
      << (profile.isFixedWidth() ? " (feste Satzlänge)" : " (variable Satzlänge, mit Trennzeichen)") << "\n"
      << "Zeilen überspringen: " << profile.skip << "\n";
  if (!profile.isFixedWidth()) {
    out << "Spalten: " << (profile.spalten ? std::to_string(*profile.spalten) : "(nicht angegeben)") << "\n"
        << "Trennzeichen: " << layoutCharacter(profile.trennzeichen) << "\n"
        << "Texterkennung: " << layoutCharacter(profile.texterkennung) << "\n";
  }
  out << "Felder:\n";
  for (const freeimport::ColumnEntry& column : profile.columns)
    out << "  " << columnPlace(profile, column) << ": " << column.type << columnExtras(column) << "\n";
  if (profile.betragGewaehlt)
    out << "Betrag für alle Zahlungen: " << *profile.betragGewaehlt
        << (profile.usesFixedAmount() ? "" : " (gilt nicht: die Spalte Betrag steht danach)") << "\n";
  if (profile.waehrungGewaehlt) out << "Währung für alle Zahlungen: " << *profile.waehrungGewaehlt << "\n";
}

// Reads a profile as the importers do and shows what it says; status 1 when the importers
// would refuse it.
int showProfile(CliContext& ctx, const CliArgs& args) {
  if (args.positional.size() != 1) throw UsageError("profil zeigen erwartet genau eine Profildatei");
  freeimport::Profile profile;
  try {
    profile = freeimport::readProfile(profilePath(ctx, args.positional[0]));
  } catch (const freeimport::ProfileError& e) {
    ctx.err << e.what() << "\n";
    return kRefused;
  }
  // The profile is printed before the checks, so even a refused profile is shown in full.
  printProfile(ctx.out, profile);
  if (!profile.isPaymentProfile()) {
    ctx.err << "Falsche Profildatei.\n";
    return kRefused;
  }
  // Lists the missing entries by name, unlike the importer's message, which lists every mandatory
  // field.
  const std::vector<std::string> missing = freeimport::missingMandatoryEntries(profile);
  if (!missing.empty()) {
    ctx.err << "Die gewählte Profildatei ist fehlerhaft. Es fehlen:";
    for (std::size_t i = 0; i < missing.size(); ++i) ctx.err << (i == 0 ? " " : ", ") << missing[i];
    ctx.err << "\n";
    return kRefused;
  }
  return kOk;
}

}  // namespace

// Each entry pairs a command name with its usage text, two option sets and its handler. The second
// set holds the options importProfile reads with a value (--account, --key, --on-invalid).
std::vector<CliCommand> freeimportCommands() {
  return {
      {"import profile",
       "import profile [--data ORDNER] PROFIL DATEI --account AUF_NR --key TEXTSCHLÜSSEL [--check-digits] "
       "[--on-invalid skip|accept|stop] [--statistik]   eine Datei mit einem Importprofil einlesen",
       {"check-digits", "statistik"}, {"account", "key", "on-invalid"}, importProfile},
      {"profil zeigen",
       "profil zeigen [--data ORDNER] PROFIL   ein Importprofil lesen und zeigen, was es festlegt (Status 1: "
       "das Profil ist nicht verwendbar)",
       {}, {}, showProfile},
  };
}

}  // namespace fd

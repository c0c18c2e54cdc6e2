/*
 * Pieces of the command-line import: they read the --on-invalid and --account options, answer the
 * validation's questions about invalid records by that option instead of asking anyone, build the
 * run state from the context, the arguments, the environment and the profile, and format totals
 * and the outcome for the terminal.
 */
#include "Fremddatei/dtaus/ImportCli.h"

#include <charconv>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::dtaus {

OnInvalid onInvalidOption(const CliArgs& args) {
  // A missing option means skip; the values are compared exactly, so "Skip" or a typo gives a
  // usage error.
  const std::string value = args.value("on-invalid").value_or("skip");
  if (value == "skip") return OnInvalid::Skip;
  if (value == "accept") return OnInvalid::Accept;
  if (value == "stop") return OnInvalid::Stop;
  throw UsageError("--on-invalid erwartet skip, accept oder stop");
}

validation::EditorResult OnInvalidEditor::editRecipient(const store::ImportRecord& record,
                                                        const validation::EditorTexts& /*texts*/,
                                                        const std::filesystem::path& /*skipFile*/) {
  // Accept returns the record unchanged as corrected, Skip marks it skipped, and Stop falls
  // through to the exception that ends the run.
  switch (onInvalid_) {
    case OnInvalid::Accept: return {validation::EditorVerdict::Corrected, record};  // as the file has it
    case OnInvalid::Skip: return {validation::EditorVerdict::Skipped, record};
    case OnInvalid::Stop: break;
  }
  // The name is as read (file bytes of either import) or UTF-8 from the editor; CleanText
  // tells them apart and answers in UTF-8.
  throw std::runtime_error("Ungültiger Datensatz: " + store::CleanText(store::Trimmed(record.Name), true) +
                           ", Konto " + store::Trimmed(record.KontoNr) + ", BLZ " + store::Trimmed(record.BLZ) +
                           " (--on-invalid stop).");
}

long aufNrOption(const CliArgs& args) {
  const auto text = args.value("account");
  long value = 0;
  if (text) {
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Only the whole text as a positive number is taken: "12" is accepted, while "12a", "0", "-3",
    // an empty text, a value too large for long or a missing option all give the usage error.
    if (error == std::errc() && end == text->data() + text->size() && value > 0) return value;
  }
  throw UsageError("--account erwartet die Nummer (Auf_Nr) eines Auftraggeberkontos");
}

RunState cliRunState(const CliContext& ctx, const CliArgs& args) {
  RunState state;
  state.store = ctx.storeConfig();
  // The user stays at its default when USER is unset.
  if (const char* user = std::getenv("USER")) state.user = user;
  state.PruefungAn = args.has("check-digits");
  state.pruefzifferregeln = pruefzifferregelnFromSetting(
      getProfileString(kProfileSection, kPruefzifferregelnKey, "2002"));
  state.statisticsMode = args.has("statistik");
  return state;
}

std::string euro(std::int64_t cents) { return formatGerman(Money::eur(cents), Grouping::None); }

std::string paymentTotals(std::int64_t payments, std::int64_t demCents, std::int64_t eurCents) {
  return "Zahlungen: " + std::to_string(payments) + ", Betrag (DEM): " + euro(demCents) +
         ", Betrag (EUR): " + euro(eurCents);
}

void printRunOutcome(std::ostream& out, long stored, long rejected, const std::filesystem::path& errorFile,
                     std::optional<Channel> channel) {
  out << stored << " Zahlungen gespeichert, " << rejected << " abgelehnt";
  // The error file is named only when something was rejected, and the channel line appears only
  // when a channel is given.
  if (rejected > 0) out << " (in " << errorFile.string() << ")";
  out << ".\n";
  if (channel) out << "Ausführung über " << storedText(*channel) << ".\n";
}

}  // namespace fd::dtaus

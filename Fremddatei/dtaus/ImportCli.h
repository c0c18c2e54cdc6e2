#pragma once
// What the import commands of fremddatei-cli ("import dta", "import profile") share: the
// answer to a rejected record in place of the recipient editor (--on-invalid), the run
// state of a command, and the lines that report a run.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "Fremddatei/session/Cli.h"
#include "Fremddatei/session/RunState.h"
#include "Fremddatei/validation/RecipientEditorPort.h"

namespace fd::dtaus {

// What the import does with a record whose bank code or check digits fail.
enum class OnInvalid { Skip, Accept, Stop };

// --on-invalid skip|accept|stop (default skip); UsageError for anything else.
OnInvalid onInvalidOption(const CliArgs& args);

// The command line's recipient editor: the answer --on-invalid chose, for every record.
class OnInvalidEditor : public validation::RecipientEditorPort {
 public:
  explicit OnInvalidEditor(OnInvalid onInvalid) : onInvalid_(onInvalid) {}
  // Accept: stored as the file has it (Corrected, unchanged); Skip: set aside; Stop: ends
  // the run with an error naming the record.
  validation::EditorResult editRecipient(const store::ImportRecord& record, const validation::EditorTexts& texts,
                                         const std::filesystem::path& skipFile) override;

 private:
  OnInvalid onInvalid_;
};

// --account: the number (Auf_Nr) of an ordering account; UsageError when it is missing or
// not a positive number.
long aufNrOption(const CliArgs& args);

// The run state of an import command: the data folder of --data, the user of $USER, the
// check flag of --check-digits and the statistics mode of --statistik.
RunState cliRunState(const CliContext& ctx, const CliArgs& args);

// Cents as "1234,56" ("-1234,56" below zero).
std::string euro(std::int64_t cents);

// "Zahlungen: N, Betrag (DEM): 1234,56, Betrag (EUR): 631,23"
std::string paymentTotals(std::int64_t payments, std::int64_t demCents, std::int64_t eurCents);

// "N Zahlungen gespeichert, M abgelehnt (in FILE)." and, when a channel was chosen,
// "Ausführung über CHANNEL."
void printRunOutcome(std::ostream& out, long stored, long rejected, const std::filesystem::path& errorFile,
                     std::optional<Channel> channel);

}  // namespace fd::dtaus

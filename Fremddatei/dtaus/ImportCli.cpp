#include "Fremddatei/dtaus/ImportCli.h"

#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "Fremddatei/app/Encoding.h"
#include "Fremddatei/store/TextOps.h"

namespace fd::dtaus {

OnInvalid onInvalidOption(const CliArgs& args) {
  const std::string value = args.value("on-invalid").value_or("skip");
  if (value == "skip") return OnInvalid::Skip;
  if (value == "accept") return OnInvalid::Accept;
  if (value == "stop") return OnInvalid::Stop;
  throw UsageError("--on-invalid erwartet skip, accept oder stop");
}

int ImportCliUi::editRecipient(RunState& state, const std::string& /*skipFile*/) {
  switch (onInvalid_) {
    case OnInvalid::Accept: return 2;  // stored as the file has it
    case OnInvalid::Skip: return 1;
    case OnInvalid::Stop: break;
  }
  throw std::runtime_error("Ungültiger Datensatz: " + fromAnsi(store::Trimmed(state.record.Name)) + ", Konto " +
                           store::Trimmed(state.record.KontoNr) + ", BLZ " + store::Trimmed(state.record.BLZ) +
                           " (--on-invalid stop).");
}

RunState cliRunState(const CliContext& ctx) {
  RunState state;
  state.store = store::StoreConfig{ctx.dataFolder()};
  if (const char* user = std::getenv("USER")) state.user = user;
  return state;
}

std::string euro(std::uint64_t cents) {
  std::ostringstream s;
  s << cents / 100 << "," << std::setw(2) << std::setfill('0') << cents % 100;
  return s.str();
}

void printRunOutcome(std::ostream& out, long stored, long rejected, const std::filesystem::path& errorFile,
                     const std::string& channel) {
  out << stored << " Zahlungen gespeichert, " << rejected << " abgelehnt";
  if (rejected > 0) out << " (in " << errorFile.string() << ")";
  out << ".\n";
  if (!channel.empty()) out << "Ausführung über " << channel << ".\n";
}

}  // namespace fd::dtaus

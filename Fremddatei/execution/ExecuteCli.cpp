/*
 * Implements the "execute" command. It validates the options, takes the channel from --channel or
 * from the stored preference, collects the pending payments in scope, refuses accounts that are
 * not set up for a forced channel, marks the payments, prints the planning and asks for
 * confirmation. execution::runExecution then runs with a TerminalPort, which answers PIN, TAN,
 * chip card and contact questions on the terminal or from --pin-fd, while an InterruptGuard turns
 * Ctrl-C into a stop request. Afterwards the totals are rebuilt and each active job's outcome is
 * printed. The exit code is 0 only when every job reports "Ja".
 */
#include "Fremddatei/execution/ExecuteCli.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iomanip>
#include <istream>
#include <ostream>
#include <set>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/Session.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/importing/ImportRun.h"
#include "Fremddatei/importing/MarkAllPayments.h"
#include "Fremddatei/store/StorePayment.h"
#include "Fremddatei/store/TextOps.h"
#include "Fremddatei/store/Totals.h"

namespace fd {

namespace {

using execution::ChannelRegistry;
using execution::ContactChoice;
using execution::DriverPort;

// Exit codes of the command: kNotExecuted covers refusal, nothing to do, a "no" answer and any job
// that was not executed.
constexpr int kOk = 0, kNotExecuted = 1;

// The SIGINT handler sets this flag and TerminalPort::stopRequested reads it; it is atomic so the
// handler's write is seen by the running code.
std::atomic<bool> interrupted{false};
extern "C" void onInterrupt(int) { interrupted = true; }

// Ctrl-C during a run asks the driver and the channel to stop at the next safe point.
class InterruptGuard {
 public:
  // The flag is cleared so that an earlier Ctrl-C cannot stop this run; the destructor puts the
  // previous handler back when the scope around runExecution ends.
  InterruptGuard() {
    interrupted = false;
    previous_ = std::signal(SIGINT, onInterrupt);
  }
  ~InterruptGuard() { std::signal(SIGINT, previous_); }

 private:
  void (*previous_)(int) = SIG_DFL;
};

// One line from a file descriptor, without the line end; nullopt at its end.
std::optional<Secret> readSecretLine(int fd) {
  // The descriptor is read one byte at a time, so nothing past the line end is consumed and the
  // next PIN or TAN can be read from the same descriptor. For example, the bytes "12\r\n" give
  // "12".
  Secret line;
  std::string bytes;
  char c = 0;
  bool any = false;
  while (true) {
    const ssize_t n = ::read(fd, &c, 1);
    // A read interrupted by a signal is retried rather than taken as the end of input.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    any = true;
    if (c != '\r') bytes += c;
  }
  // nullopt is returned only when the end of input comes before any byte; a bare "\n" gives an
  // empty secret.
  if (!any && c != '\n') return std::nullopt;
  line = Secret(std::move(bytes));
  return line;
}

// Reads a secret from the terminal with echo switched off.
std::optional<Secret> readFromTerminal(const std::string& prompt, std::ostream& err) {
  // /dev/tty is opened directly, so the prompt and the input bypass a redirected stdin or stdout.
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) {
    err << "Keine Eingabe möglich: kein Terminal (PIN und TAN lassen sich mit --pin-fd N übergeben).\n";
    return std::nullopt;
  }
  ::write(tty, prompt.data(), prompt.size());
  termios saved{};
  // tcgetattr fails when the device is not a terminal; echo is then left as it is.
  const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
  if (isTerminal) {
    termios quiet = saved;
    // Echo is switched off, and TCSAFLUSH also discards input typed before the prompt appeared.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  auto secret = readSecretLine(tty);
  // The saved settings are restored before the newline, so echo comes back even when the read
  // failed.
  if (isTerminal) ::tcsetattr(tty, TCSAFLUSH, &saved);
  ::write(tty, "\n", 1);
  ::close(tty);
  return secret;
}

class TerminalPort : public DriverPort {
 public:
  TerminalPort(CliContext& ctx, std::optional<int> pinFd) : ctx_(ctx), pinFd_(pinFd) {}

  void status(std::string_view line) override { ctx_.out << line << "\n"; }
  // Progress is not shown on the command line; status lines go to out.
  void progress(int, int) override {}
  bool stopRequested() override { return interrupted; }
  void tell(const execution::Notice& notice) override { ctx_.err << notice.title << ": " << notice.text << "\n"; }

  std::optional<Secret> askPin(const execution::PinRequest& r) override {
    return askSecret("PIN " + std::to_string(r.which) + " für " + r.name + ", " + r.kontoNr + " " + r.bank + ": ");
  }
  std::optional<Secret> askTan(const execution::TanRequest& r) override {
    return askSecret("TAN " + std::to_string(r.which) + " für " + r.art + " " + r.name + ", " + r.kontoNr + ", " +
                     r.betrag + ": ");
  }
  bool confirmLegitimation(std::string_view contact) override {
    ctx_.err << "Legen Sie jetzt die Chipkarte für den HBCI-Kontakt " << contact << " ein. Weiter? (j/N) ";
    // Any answer other than j, J, ja or Ja counts as no, including an empty line and the end of
    // input.
    return yes(readLine());
  }
  std::optional<std::size_t> chooseContact(const ContactChoice& choice) override {
    ctx_.err << "Die Auftraggeberbankverbindung " << choice.bankverbindung
             << " ist in mehreren HBCI-Kontakten verfügbar:\n";
    for (std::size_t i = 0; i < choice.contacts.size(); ++i)
      ctx_.err << "  " << i + 1 << "  " << choice.contacts[i].hbciKontakt << " (" << choice.contacts[i].speichermedium
               << ")\n";
    ctx_.err << "Welcher Kontakt soll den Auftrag ausführen? (Nummer, leer: abbrechen) ";
    const std::string answer = readLine();
    std::size_t n = 0;
    try {
      // The numbers are 1-based: with three contacts, "2" gives index 1. An empty answer,
      // non-numeric text, 0 or a number above the count gives nullopt, which cancels.
      n = answer.empty() ? 0 : std::stoul(answer);
    } catch (const std::exception&) {
      n = 0;
    }
    if (n == 0 || n > choice.contacts.size()) return std::nullopt;
    return n - 1;
  }

  std::string readLine() {
    std::string line;
    // At the end of input this returns an empty string, which callers treat as no or cancel.
    if (!std::getline(ctx_.in, line)) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  static bool yes(const std::string& answer) { return answer == "j" || answer == "J" || answer == "ja" || answer == "Ja"; }

 private:
  std::optional<Secret> askSecret(const std::string& prompt) {
    // With --pin-fd no prompt is shown, and each request takes the next line of that descriptor.
    if (pinFd_) return readSecretLine(*pinFd_);
    return readFromTerminal(prompt, ctx_.err);
  }

  CliContext& ctx_;
  std::optional<int> pinFd_;
};

std::optional<Channel> channelOption(const CliArgs& args) {
  const auto value = args.value("channel");
  if (!value) return std::nullopt;
  // The value is compared without regard to case against each channel's stored text.
  for (Channel channel : {Channel::HBCI, Channel::TOnline})
    if (store::sameIgnoringCase(*value, storedText(channel))) return channel;
  throw UsageError("--channel erwartet hbci oder t-online");
}

std::set<std::string> keyOptions(const CliArgs& args) {
  std::set<std::string> keys;
  for (const auto& key : args.values("key")) {
    // Only the Textschluessel values of store::kOrderKinds are accepted; repeated keys collapse in
    // the set.
    const bool known = std::any_of(store::kOrderKinds.begin(), store::kOrderKinds.end(),
                                   [&](const store::OrderKind& k) { return key == k.textschluessel; });
    if (!known) throw UsageError("--key erwartet einen der Textschlüssel 51000, 05000, 53000, 54000, 04000");
    keys.insert(key);
  }
  return keys;
}

std::set<long> accountOptions(const CliArgs& args) {
  std::set<long> accounts;
  for (const auto& text : args.values("account")) {
    std::size_t used = 0;
    long n = 0;
    try {
      // The whole text must be used: "12a" stops after 2 of 3 characters and is refused, as are
      // "0" and negative numbers.
      n = std::stol(text, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != text.size() || n <= 0) throw UsageError("--account erwartet die Nummer eines Auftraggeberkontos");
    accounts.insert(n);
  }
  return accounts;
}

std::optional<int> pinFdOption(const CliArgs& args) {
  const auto value = args.value("pin-fd");
  if (!value) return std::nullopt;
  std::size_t used = 0;
  int fd = -1;
  try {
    fd = std::stoi(*value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // fcntl(F_GETFD) fails on a descriptor that is not open, so a closed descriptor is rejected here
  // and not at the first PIN.
  if (used != value->size() || fd < 0 || ::fcntl(fd, F_GETFD) < 0)
    throw UsageError("--pin-fd erwartet die Nummer eines geöffneten Dateideskriptors");
  return fd;
}

// The ordering accounts of the pending payments in scope that are not set up for the
// channel (the grids of a channel list only its own accounts, so these would drop out).
std::vector<std::string> accountsNotSetUp(const store::StoreConfig& config, const std::set<std::string>& keys,
                                          const std::set<long>& accounts, Channel channel) {
  // The query groups by account and key, so each pair is checked once against the Auftraggeber
  // table.
  auto bestand = store::Database::open(config, "BestandPro.mdb");
  auto stamm = store::Database::open(config, "StammPro.mdb");
  std::vector<std::string> refused;
  for (auto rs = bestand->openRecordset(
           "select Auf_Nr, Textschluessel from Zahlungen where Status = 'fremd' group by Auf_Nr, Textschluessel");
       !rs.eof(); rs.moveNext()) {
    const long aufNr = static_cast<long>(rs["Auf_Nr"].integer());
    // Empty key or account sets mean no filter.
    if (!accounts.empty() && !accounts.count(aufNr)) continue;
    if (!keys.empty() && !keys.count(rs["Textschluessel"].text())) continue;
    auto account = stamm->openRecordset("select Bezeichnung, HBCI, Btx from Auftraggeber where Auf_Nr = ?", {aufNr});
    // HBCI accounts are judged by the HBCI column and T-Online by Btx. An account without a record
    // counts as not set up and is named "?".
    if (!account.eof() && account[channel == Channel::HBCI ? "HBCI" : "Btx"].boolean()) continue;
    const std::string name = (account.eof() ? std::string("?") : account["Bezeichnung"].text()) + " (Nr. " +
                             std::to_string(aufNr) + ")";
    // One account can appear once per key, so its name is listed only once.
    if (std::find(refused.begin(), refused.end(), name) == refused.end()) refused.push_back(name);
  }
  return refused;
}

// The pending payments of the chosen kinds and accounts, as the grids list them.
store::PaymentGrids paymentsInScope(const RunState& state, UiPort& ui, const std::set<std::string>& keys,
                                    const std::set<long>& accounts) {
  // The grids are filled for the chosen channel and then narrowed in place to the keys and
  // accounts given.
  store::PaymentGrids grids =
      store::FillPaymentGrids(state.store, state.chosenChannel, ui.progressOn("Panel"));
  for (auto& grid : grids) {
    if (!keys.empty() && !keys.count(grid.textschluessel)) {
      // The rows are emptied rather than the grid removed, so the grids stay in the order of the
      // order kinds.
      grid.rows.clear();
      continue;
    }
    if (accounts.empty()) continue;
    const std::size_t aufNr = grid.column("Auf_Nr");
    std::erase_if(grid.rows, [&](const auto& row) { return !accounts.count(static_cast<long>(row[aufNr].integer())); });
  }
  return grids;
}


void printPlanning(std::ostream& out, const store::StoreConfig& config, Channel channel) {
  const bool hbci = channel == Channel::HBCI;
  out << "Ausführen - " << (hbci ? "HBCI (Internet)" : "T-Online") << "\n";
  out << "Auftraggeber\tverfügbar\tWaehrung\tBetrag\t" << (hbci ? "Einzelaufträge\t" : "")
      << "Sammelaufträge\tZahlungsart\n";
  for (const auto& row : execution::loadPlannedTotals(config, std::nullopt)) {
    const auto verfuegbar = store::storedAmount(row.betragVerfuegbar, Currency::EUR);
    // A blank available amount prints as an empty field.
    out << row.bezeichnung << "\t" << (verfuegbar ? formatGerman(*verfuegbar) : "") << "\t" << row.waehrung << "\t"
        << formatGerman(row.betragMarkiert) << "\t";
    if (hbci) out << row.einzel << "\t";
    // The Einzelaufträge column is written only for HBCI, matching the header above.
    out << row.sammel << "\t" << execution::keyDisplay(row.textschluessel).text << "\n";
  }
}

std::string currentUser() {
  const char* user = std::getenv("USER");
  // When USER is unset, the run carries an empty user.
  return user ? user : "";
}

int execute(CliContext& ctx, const CliArgs& args, const ChannelRegistry& channels) {
  // All options are checked before the store is opened, so a usage error changes nothing.
  if (!args.positional.empty()) throw UsageError("execute erwartet keine weiteren Wörter");
  const auto forced = channelOption(args);
  const auto keys = keyOptions(args);
  const auto accounts = accountOptions(args);
  const auto pinFd = pinFdOption(args);

  RunState state;
  state.store = ctx.storeConfig();
  state.user = currentUser();
  CliUi ui(ctx.err);
  if (forced) {
    state.chosenChannel = forced;
  } else {
    state.channelPreference = storedChannelPreference(settingsFolder());
    if (!importing::chooseChannelOrTell(state, ui)) return kNotExecuted;
  }
  const Channel channel = *state.chosenChannel;

  const store::PaymentGrids grids = paymentsInScope(state, ui, keys, accounts);
  // Only a forced channel is checked: its grids list only the accounts set up for it, so payments
  // of other accounts would silently be left out.
  if (forced) {
    const auto notSetUp = accountsNotSetUp(state.store, keys, accounts, channel);
    if (!notSetUp.empty()) {
      for (const auto& account : notSetUp)
        ctx.err << "Das Auftraggeberkonto " << account << " ist nicht für die Übertragung per " << storedText(channel)
                << " eingerichtet.\n";
      return kNotExecuted;
    }
  }
  std::vector<long> chosen;
  for (const auto& grid : grids) {
    // Every payment in scope is marked, and its ZahlungNr is collected for the driver request.
    importing::MarkAllPayments(state.store, grid, state.chosenChannel);
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
      chosen.push_back(static_cast<long>(grid.cell(r, "ZahlungNr").integer()));
  }
  if (chosen.empty()) {
    ctx.err << "Keine offenen Zahlungen zum Ausführen.\n";
    return kNotExecuted;
  }

  printPlanning(ctx.out, state.store, channel);
  TerminalPort port(ctx, pinFd);
  // --yes skips the question; the answer is read from the context's input stream, not from the
  // terminal device.
  if (!args.has("yes")) {
    ctx.err << chosen.size() << " Zahlungen jetzt ausführen? (j/N) ";
    if (!TerminalPort::yes(port.readLine())) {
      ctx.err << "Nicht ausgeführt.\n";
      return kNotExecuted;
    }
  }

  execution::resetForExecution(state.store);
  // the decoder the module knew at its last exit; asking must not create the record
  const auto settingsFile = settingsFolder() / kSettingsFileName;
  const SettingsRecord settings = std::filesystem::exists(settingsFile) ? loadSettings(settingsFile) : SettingsRecord{};
  execution::DriverRequest request;
  request.store = state.store;
  request.user = state.user;
  request.channel = channel;
  request.chosenPayments = chosen;
  request.settings.decoderProgram = settings.decoderProgram;
  request.settings.decoderMacroFolder = settings.decoderMacroFolder;

  execution::DriverOutcome outcome;
  {
    // The guard covers only runExecution; Ctrl-C before or after the run goes to the previous
    // handler.
    InterruptGuard guard;
    outcome = execution::runExecution(request, channels, port);
  }
  // The totals are rebuilt only after a completed run.
  if (outcome.completed) store::RebuildTotals(state.store, ui.progressOn("Panel"));

  const auto jobs = execution::activeJobOutcomes(state.store, state.user);
  // With no active jobs the result is kNotExecuted, even after a completed run.
  bool allExecuted = outcome.completed && !jobs.empty();
  for (const auto& job : jobs) {
    ctx.out << job.label << " (" << job.auftragZa << "): " << job.ausgefuehrt << " - " << job.infoAus << "\n";
    allExecuted = allExecuted && job.ausgefuehrt == "Ja";
  }
  return allExecuted ? kOk : kNotExecuted;
}

}  // namespace

// The lambda holds channels by reference, so the registry must outlive the returned commands.
std::vector<CliCommand> executionCommands(const ChannelRegistry& channels) {
  return {
      {"execute",
       "execute [--data ORDNER] [--channel hbci|t-online] [--key TEXTSCHLÜSSEL]... [--account AUF_NR]... [--yes] "
       "[--pin-fd N]   offene Zahlungen ausführen (PIN/TAN am Terminal oder zeilenweise aus Deskriptor N)",
       {"yes"},
       {"channel", "key", "account", "pin-fd"},
       [&channels](CliContext& ctx, const CliArgs& args) { return execute(ctx, args, channels); }},
  };
}

}  // namespace fd

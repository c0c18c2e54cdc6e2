/*
 * Runs a T-Online send: it loads the jobs' TOL rows together with their ordering accounts, writes
 * macro scripts into the decoder's macro folder, starts the decoder and passes the answer files to
 * evaluateRun. run() does nothing when a decoder is already loaded. Otherwise a MacroFolderCleanup
 * removes the folder's ".tmp" and ".ans" files before anything is written and again when run()
 * returns. The scripts go out in a fixed order: send helpers, the main script, one script per job
 * file with its block scripts, then the "ende.tmp" and "online.tmp" markers, and only after that
 * does the decoder start. A PIN is unscrambled or asked for once per ordering account, and a
 * cancelled PIN or TAN stops the run before the decoder starts. The free functions build
 * TOnlineSettings from the profile file or the settings record and bundle the channel and its
 * preparation callbacks.
 */
#include "Fremddatei/execution/tonline/TOnlineChannel.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "Fremddatei/session/Paths.h"
#include "Fremddatei/session/ProfileStrings.h"
#include "Fremddatei/session/SettingsRecord.h"
#include "Fremddatei/execution/tonline/DecoderProcess.h"
#include "Fremddatei/execution/tonline/MacroScripts.h"
#include "Fremddatei/execution/tonline/TOnlineEvaluation.h"
#include "Fremddatei/execution/tonline/TOnlineJobFile.h"
#include "Fremddatei/store/Encoding.h"

namespace fd::execution::tonline {

namespace {

// Local time as "dd.mm.yyyy hh:mm:ss" for the status lines; that is 19 characters, which fit the
// 32-byte buffer with its terminator.
std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &tm);
  return text;
}

// Only spaces and tabs at the two ends are removed. Empty or all-blank text gives "", for example
// "  12 \t" gives "12".
std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Keeps only the digits and fits them to width: too many keeps the rightmost ones, too few gets
// leading zeros. For example "12-345" at width 10 gives "0000012345", "12345678901" at width 10
// gives "2345678901", and text without digits gives width zeros.
std::string zeroFilled(const std::string& text, std::size_t width) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), '0') + digits;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Deletes the scripts and answer files ("*.tmp", "*.ans") of the macro folder, nothing
// else and nothing below it: when the run starts and however it ends, so that no script
// with a PIN or TAN outlives the run.
class MacroFolderCleanup {
 public:
  // Cleaning on construction clears leftovers of an earlier run before this run writes its own
  // scripts.
  explicit MacroFolderCleanup(std::filesystem::path folder) : folder_(std::move(folder)) { clean(); }
  ~MacroFolderCleanup() { clean(); }
  MacroFolderCleanup(const MacroFolderCleanup&) = delete;
  MacroFolderCleanup& operator=(const MacroFolderCleanup&) = delete;

 private:
  // Paths are collected first and removed afterwards, so the folder is not changed while it is
  // being iterated. The extension test ignores case, so "X.TMP" counts. Errors go to ec and are
  // ignored, so a missing folder just means nothing is removed.
  void clean() const {
    std::error_code ec;
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if ((ext == ".tmp" || ext == ".ans") && !entry.is_directory(ec)) doomed.push_back(entry.path());
    }
    for (const auto& file : doomed) std::filesystem::remove(file, ec);
  }
  std::filesystem::path folder_;
};

// One job file of the run as its script needs it.
struct ScriptJob {
  // Points into the caller's jobs vector and is valid only while that vector is alive and
  // unchanged.
  const SendJob* job = nullptr;
  // The TOL counter; it names the file's answer files "ch<zaehler>.tmp" and "cht<zaehler>.tmp".
  long zaehler = 0;
  long anzahl = 0;
  Money summeBetrag;
  double summeKontoNr = 0, summeBlz = 0;
  // Both as stored in TOL: the TAN is turned back into plain text with plainTan and the run's
  // scrambling, and only the file name of ausDatei is used.
  std::string tanStored, ausDatei;
  // the ordering account
  std::string nameEins, kontoNr, blz, bank, gruppe, code, fnr, teilnehmer, bereich, gateway, pinStored;
};

// The run's job files: the TOL rows of the jobs, in the order of their account's area.
std::vector<ScriptJob> loadScriptJobs(const RunContext& context, const std::vector<SendJob>& jobs) {
  // Each job's account row is read once and shared by all its TOL rows. A job without an account
  // row keeps empty account fields and takes its group from the job.
  auto senden = store::Database::open(context.store, "SendenPro.mdb");
  auto stamm = store::Database::open(context.store, "StammPro.mdb");
  std::vector<ScriptJob> list;
  for (const SendJob& job : jobs) {
    auto account = stamm->openRecordset("select * from Auftraggeber where Auf_Nr = ?", {job.aufNr});
    auto tol = senden->openRecordset("select * from TOL where lfdNr = ? order by Zaehler", {job.lfdNr});
    // One entry per TOL row of the job, in Zaehler order.
    for (; !tol.eof(); tol.moveNext()) {
      ScriptJob s;
      s.job = &job;
      s.zaehler = static_cast<long>(tol["Zaehler"].integer());
      s.anzahl = static_cast<long>(tol["Anzahl"].integer());
      s.summeBetrag = fromStored(tol["SummeBetrag"].number(), job.betrag.currency);
      s.summeKontoNr = tol["SummeKontoNr"].number();
      s.summeBlz = tol["SummeBLZ"].number();
      s.tanStored = tol["TAN"].text();
      s.ausDatei = tol["AusDateiTOL"].text();
      if (!account.eof()) {
        s.nameEins = account["NameEins"].text();
        s.kontoNr = account["KontoNr"].text();
        s.blz = account["BLZ"].text();
        s.bank = account["Bank"].text();
        s.gruppe = account["Gruppe"].text();
        s.code = account["code"].text();
        s.fnr = account["fnr"].text();
        s.teilnehmer = account["teilnehmer"].text();
        s.bereich = trimmed(account["Bereich"].text());
        s.gateway = trimmed(account["gateway"].text());
        s.pinStored = account["PIN1"].text();
      }
      if (s.gruppe.empty()) s.gruppe = job.gruppe;
      list.push_back(std::move(s));
    }
  }
  // The stable sort groups the files by area but keeps the job order and the Zaehler order within
  // each area. For example areas B1, A, B2 become A, B1, B2. writeJobScripts gives each file the
  // area of the file before it in this order.
  std::stable_sort(list.begin(), list.end(),
                   [](const ScriptJob& a, const ScriptJob& b) { return a.bereich < b.bereich; });
  return list;
}

// Registered for Channel::TOnline; supports() accepts every job class and order form.
class TOnlineChannel : public ExecutionChannel {
 public:
  explicit TOnlineChannel(TOnlineSettings settings) : settings_(std::move(settings)) {}

  Channel channel() const override { return Channel::TOnline; }
  bool supports(JobClass, OrderForm) const override { return true; }

  void run(const RunContext& context, const std::vector<SendJob>& jobs, ExecutionPort& port,
           ResultSink& sink) override {
    const std::filesystem::path folder = macroFolderPath(settings_.decoderMacroFolder);
    // The clean-up must not take the scripts from under a decoder of another run.
    if (decoderRunning(folder)) {
      port.status("Der T-Online-Decoder ist bereits geladen.");
      port.tell({"Der T-Online-Decoder ist bereits geladen.", "Fremddatei senden ...", Severity::Critical});
      return;
    }
    // Created after the running test and before any script is written. Its destructor clears the
    // folder again on every return below, including the early ones.
    MacroFolderCleanup cleanup(folder);
    const std::vector<ScriptJob> list = loadScriptJobs(context, jobs);

    // "A_19.tmp" follows the page-code setting. In page-code mode a second helper "A_19ohne.tmp"
    // is also written, built with false as its second argument.
    writeScript(folder / "A_19.tmp", sendHelperScript(settings_.pageCodeMode, true));
    if (settings_.pageCodeMode) writeScript(folder / "A_19ohne.tmp", sendHelperScript(true, false));
    port.status("Makro erstellen ...");
    // The main script is given the number of job files (TOL rows), not the number of jobs: one job
    // with three TOL rows counts three.
    writeScript(folder / "ov7.tmp", mainScript(static_cast<int>(list.size()), settings_.disconnect));
    if (!writeJobScripts(context, list, folder, port)) return;  // PIN or TAN cancelled: no decoder

    // The empty markers are written only after every job script exists, and the decoder starts
    // only after that.
    for (const char* marker : {"ende.tmp", "online.tmp"}) writeScript(folder / marker, {});
    // If the decoder could not start there is nothing to evaluate. However a started decoder
    // ended, its answer files are evaluated.
    if (!runDecoder(folder, port)) return;
    evaluateRun(context, jobs, folder, port, sink, settings_.scrambling);
  }

 private:
  // Writes "<n>.tmp" and its block scripts for every job file. False when the person
  // cancelled a PIN or TAN window.
  bool writeJobScripts(const RunContext& context, const std::vector<ScriptJob>& list,
                       const std::filesystem::path& folder, ExecutionPort& port) {
    // Keyed by the job's Auf_Nr, so files of the same ordering account reuse the first PIN.
    std::map<long, Secret> pins;  // one PIN per ordering account and run
    std::string previousBereich;
    // Block scripts are numbered across the whole run as "_1.tmp", "_2.tmp" and so on. If the
    // first file writes two blocks, the second file's blocks start at "_3.tmp".
    int nextBlock = 1;
    for (std::size_t n = 0; n < list.size(); ++n) {
      const ScriptJob& s = list[n];
      const Secret* pin = pinFor(s, pins, port);
      if (!pin) {
        port.status("Ausführung nach PIN-Eingabe abgebrochen");
        return false;
      }
      const std::string z = std::to_string(s.zaehler);
      // Both answer files start out empty. A file the decoder never fills is evaluated as having
      // no markers and no protocol.
      writeScript(folder / ("ch" + z + ".tmp"), {});
      writeScript(folder / ("cht" + z + ".tmp"), {});

      const BankGroup group = readBankGroup(context.store, s.gruppe);
      JobScriptInput in;
      in.zaehler = s.zaehler;
      in.gruppe = s.gruppe;
      in.bereich = s.bereich;
      in.previousBereich = previousBereich;
      in.gateway = s.gateway;
      // The script gets the plain TAN of this file's TOL row.
      in.tan = plainTan(s.tanStored, settings_.scrambling);
      std::optional<std::vector<std::string>> login = expandLogin(group.loginTemplate, s, *pin, in.tan, port);
      if (!login) return false;
      in.loginParts = std::move(*login);
      // the job file lies in the data folder, whatever the shared database says
      in.dataLines = dataLines(readBytes(context.store.folder / std::filesystem::path(s.ausDatei).filename()));
      in.pageCodeMode = settings_.pageCodeMode;
      in.endokRow = group.endokRow;
      const JobScripts scripts = jobScripts(in, nextBlock);
      // The job script is named after its 1-based position in the sorted list, not after Zaehler:
      // the third file is "3.tmp".
      writeScript(folder / (std::to_string(n + 1) + ".tmp"), scripts.jobScript);
      for (const ScriptLines& block : scripts.blockScripts)
        writeScript(folder / ("_" + std::to_string(nextBlock++) + ".tmp"), block);
      // The first file of the run gets an empty previous area.
      previousBereich = s.bereich;
    }
    return true;
  }

  // The account's stored PIN, else the PIN window's (asked once per account and run).
  const Secret* pinFor(const ScriptJob& s, std::map<long, Secret>& pins, ExecutionPort& port) {
    // std::map keeps its elements in place, so the returned pointers stay valid while later
    // accounts are added.
    const long aufNr = s.job->aufNr;
    if (auto it = pins.find(aufNr); it != pins.end()) return &it->second;
    if (!s.pinStored.empty())
      return &pins.emplace(aufNr, Secret(plainPin(s.pinStored, settings_.scrambling))).first->second;
    // The last field is the PIN number: 1 here, 2 for the second PIN asked in expandLogin.
    std::optional<Secret> pin = port.askPin({s.nameEins, "Konto-Nr. " + s.kontoNr, s.bank, 1});
    // A cancelled window and an empty entry both end the run. Nothing is cached, so nothing
    // outlives it.
    if (!pin || pin->empty()) return nullptr;
    return &pins.emplace(aufNr, std::move(*pin)).first->second;
  }

  // The log-in template's parts ("#" between them) with their "&FIELD&" values. A second
  // PIN or TAN is asked only when the template names it. nullopt when that was cancelled.
  std::optional<std::vector<std::string>> expandLogin(const std::string& templ, const ScriptJob& s, const Secret& pin,
                                                      const std::string& tan, ExecutionPort& port) {
    // Unlike the first PIN, a second PIN or TAN is not cached: it is asked again for each job file
    // whose template names it.
    std::optional<Secret> pin2, tan2;
    if (templ.find("&PIN2&") != std::string::npos) {
      port.status("manuelle PIN 2 Eingabe");
      pin2 = port.askPin({s.nameEins, "Konto-Nr. " + s.kontoNr, s.bank, 2});
      if (!pin2 || pin2->empty()) {
        port.status("Ausführung nach PIN 2 Eingabe abgebrochen");
        return std::nullopt;
      }
    }
    if (templ.find("&TAN2&") != std::string::npos) {
      port.status("manuelle TAN 2 Eingabe");
      TanRequest request{s.nameEins, "Konto-Nr. " + s.kontoNr, "",
                         s.job->jobClass == JobClass::Lastschrift ? "Lastschriften" : "Überweisungen", 2};
      tan2 = port.askTan(request);
      if (!tan2 || tan2->empty()) {
        port.status("Ausführung nach TAN 2 Eingabe abgebrochen");
        return std::nullopt;
      }
    }
    // Prints the value without decimals, then fits it to width; for example 1234.0 at width 7
    // gives "0001234".
    auto number = [](double v, std::size_t width) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f", v);
      return zeroFilled(text, width);
    };
    // KNR_OV is the account number without leading zeros ("0012345" gives "12345"; the "0" prefix
    // lets an all-zero number parse). KNR_SYKE has 18 digits: 8 of the BLZ and 10 of the account.
    // SUMMEN has 54: 7 for the count, 13 for the cents, and 17 each for the two number sums; for
    // example a count of 3 starts "0000003".
    const std::map<std::string, std::string> fields = {
        {"KNR_OV", std::to_string(std::stoll("0" + zeroFilled(s.kontoNr, 10)))},
        {"KNR_MV", zeroFilled(s.kontoNr, 10)},
        {"KNR_SYKE", zeroFilled(s.blz, 8) + zeroFilled(s.kontoNr, 10)},
        {"PIN1", std::string(pin.reveal())},
        {"PIN2", pin2 ? std::string(pin2->reveal()) : std::string()},
        {"TAN1", tan},
        {"TAN1NEU", tan},
        {"TAN2", tan2 ? std::string(tan2->reveal()) : std::string()},
        {"FNR", trimmed(s.fnr)},
        {"CODE", trimmed(s.code)},
        {"TEILNR", trimmed(s.teilnehmer)},
        {"KUNDENNR", trimmed(s.teilnehmer)},
        {"SUMMEN", number(static_cast<double>(s.anzahl), 7) + zeroFilled(std::to_string(s.summeBetrag.cents), 13) +
                       number(s.summeKontoNr, 17) + number(s.summeBlz, 17)},
    };
    std::vector<std::string> parts;
    std::string part;
    // The index runs one past the end, so the last part is stored without a closing "#". For
    // example "A&PIN1&#B" gives two parts, "A" followed by the PIN, and "B".
    for (std::size_t i = 0; i <= templ.size(); ++i) {
      if (i == templ.size() || templ[i] == '#') {
        // Each part is converted with toAnsi only when it is complete, after its field values have
        // been inserted.
        parts.push_back(toAnsi(part));
        part.clear();
        continue;
      }
      // An "&" with no closing "&" after it is kept as a plain character.
      if (templ[i] == '&') {
        const std::size_t close = templ.find('&', i + 1);
        if (close != std::string::npos) {
          const auto field = fields.find(templ.substr(i + 1, close - i - 1));
          // fields of other dialogues (statement periods, terminal) carry nothing here
          if (field != fields.end()) part += literalKeys(field->second);
          // An unknown field name is dropped together with its "&" signs.
          i = close;
          continue;
        }
      }
      part += templ[i];
    }
    // Empty parts are removed, such as the one between "##" or a part made of a single empty
    // field.
    std::erase_if(parts, [](const std::string& p) { return p.empty(); });
    return parts;
  }

  // Starts the decoder and waits for its end. False when it could not be started.
  bool runDecoder(const std::filesystem::path& folder, ExecutionPort& port) {
    port.status("T-Online-Decoder gestartet " + now());
    // Used only for the status texts; the watch itself gets the duration.
    const long seconds = static_cast<long>(settings_.timeLimit.count());
    port.status("Warten auf den T-Online-Decoder (Zeitlimit " + std::to_string(seconds) + " Sekunden)");
    DecoderEnd end{};
    // Starting or watching the decoder may throw runtime_error. Its message becomes a status line
    // and a critical notice, and the run ends without evaluation.
    try {
      DecoderProcess decoder(trimmed(settings_.decoderProgram), folder);
      end = watchDecoder(decoder, folder, settings_.timeLimit, port);
    } catch (const std::runtime_error& e) {
      port.status(e.what());
      port.tell({e.what(), "Fremddatei senden ...", Severity::Critical});
      return false;
    }
    // Any other end adds no status line, and every end reaches the evaluation.
    if (end == DecoderEnd::TimeLimit)
      port.status("Der T-Online-Decoder hat das Zeitlimit von " + std::to_string(seconds) +
                  " Sekunden überschritten und wurde beendet.");
    if (end == DecoderEnd::Stopped) port.status("Der T-Online-Decoder wurde auf Wunsch abgebrochen.");
    if (end == DecoderEnd::ProcessEnded) port.status("Der T-Online-Decoder hat sich ohne Ende-Meldung beendet.");
    port.status("T-Online-Decoder beendet " + now());
    return true;
  }

  // Copied at construction and fixed for the channel's life.
  TOnlineSettings settings_;
};

}  // namespace

std::chrono::seconds decoderTimeLimit() {
  try {
    // stol throws on text that does not start with a number, and the "0" default is not positive;
    // both cases give the default. "90" gives 90 s, "-5" gives the default, and "120x" gives 120 s
    // because stol reads the leading number.
    const long seconds = std::stol(getProfileString(kProfileSection, kDecoderTimeLimitKey, "0"));
    if (seconds > 0) return std::chrono::seconds(seconds);
  } catch (const std::exception&) {
    // not a number: the default stands
  }
  return kDefaultDecoderTimeLimit;
}

// The time limit and the scrambling are read from the profile at each call, not at start-up.
TOnlineSettings TOnlineSettings::fromProfile(std::string decoderProgram, std::string decoderMacroFolder,
                                             bool pageCodeMode, bool disconnect) {
  TOnlineSettings s;
  s.decoderProgram = std::move(decoderProgram);
  s.decoderMacroFolder = std::move(decoderMacroFolder);
  s.pageCodeMode = pageCodeMode;
  s.disconnect = disconnect;
  s.timeLimit = decoderTimeLimit();
  s.scrambling = Scrambling::fromProfile();
  return s;
}

TOnlineSettings TOnlineSettings::current() {
  // Reading the settings must not create the record; the module's first run does that.
  const std::filesystem::path file = settingsFolder() / kSettingsFileName;
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, gives a default record and does not
  // create it.
  const SettingsRecord record = std::filesystem::exists(file, ec) ? loadSettings(file) : SettingsRecord{};
  return fromProfile(record.decoderProgram, record.decoderMacroFolder, record.pageCodeMode != 0,
                     record.disconnectInScript != 0);
}

std::unique_ptr<ExecutionChannel> makeTOnlineChannel(const TOnlineSettings& settings) {
  return std::make_unique<TOnlineChannel>(settings);
}

// Each callback calls settings() when it runs, so with TOnlineSettings::current every step reads
// the record again.
TOnlinePreparation makeTOnlinePreparation(std::function<TOnlineSettings()> settings) {
  TOnlinePreparation p;
  p.writeJobFile = [settings](const RunContext& context, const SendJob& job, const PaymentSelection& selection,
                              const std::filesystem::path& jobFile, ExecutionPort& port) {
    return writeTOnlineJobFile(context, job, selection, jobFile, port, settings().scrambling);
  };
  p.afterDtausFile = [settings](const RunContext& context, const SendJob& job, const std::filesystem::path& jobFile,
                                const dtaus::Summen& summen, ExecutionPort& port) {
    return recordTOnlineDtausFile(context, job, jobFile, summen, port, settings().scrambling);
  };
  p.decoderRunning = [settings] { return decoderRunning(macroFolderPath(settings().decoderMacroFolder)); };
  return p;
}

TOnlinePreparation makeTOnlinePreparation(const TOnlineSettings& settings) {
  // Captures a copy, so every step sees the same settings.
  return makeTOnlinePreparation([settings] { return settings; });
}

}  // namespace fd::execution::tonline

/*
 * Carries out one execution run. Execution marks the chosen payments, creates the send jobs,
 * prepares the HBCI or T-Online job files and hands the channel's active jobs to a channel made by
 * the ChannelRegistry. ProtocolPort copies every status line into the outcome's protocol on its
 * way to the person. run() catches any std::exception from these steps, so close() always follows
 * and appends the protocol to the log. activeJobOutcomes and shownDateTime serve the result
 * overview and the status lines.
 */
#include "Fremddatei/execution/ExecutionDriver.h"

#include <fstream>
#include <stdexcept>

#include "Fremddatei/session/FileUtilities.h"
#include "Fremddatei/session/UiPort.h"
#include "Fremddatei/dtaus/DtausWriter.h"
#include "Fremddatei/execution/RidaLog.h"
#include "Fremddatei/execution/StoreResultSink.h"
#include "Fremddatei/store/Files.h"

namespace fd::execution {

namespace {

constexpr const char* kPruefen = "\n\nÜberprüfen Sie die T-Online-Decoderinstallation.";
// A T-Online bank group that takes its job file in lines of this many characters.
constexpr std::size_t kBtxZeile = 840;

// Strips only spaces, at both ends; an empty text or one of spaces only gives an empty text, and "
// ab " gives "ab".
std::string trimmed(const std::string& text) {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// Keeps every status line in the run's protocol on its way to the person.
class ProtocolPort : public DriverPort {
 public:
  ProtocolPort(DriverPort& inner, std::vector<std::string>& protocol) : inner_(inner), protocol_(protocol) {}
  void status(std::string_view line) override {
    // The line is stored before it is forwarded, so it stays in the protocol even if the inner
    // port throws.
    protocol_.emplace_back(line);
    inner_.status(line);
  }
  void progress(int value, int maximum) override { inner_.progress(value, maximum); }
  bool stopRequested() override { return inner_.stopRequested(); }
  void tell(const Notice& notice) override { inner_.tell(notice); }
  std::optional<Secret> askPin(const PinRequest& request) override { return inner_.askPin(request); }
  std::optional<Secret> askTan(const TanRequest& request) override { return inner_.askTan(request); }
  bool confirmLegitimation(std::string_view contact) override { return inner_.confirmLegitimation(contact); }
  std::optional<std::size_t> chooseContact(const ContactChoice& choice) override {
    return inner_.chooseContact(choice);
  }

 private:
  DriverPort& inner_;
  std::vector<std::string>& protocol_;
};

// The DTAUS writer reports through the module's UiPort; here that goes to the driver's port.
class WriterUi : public UiPort {
 public:
  explicit WriterUi(ExecutionPort& port) : port_(port) {}
  // The writer's question becomes a notice and is answered with the box's default answer, so
  // writing never waits for a choice; only a critical icon keeps its severity.
  Answer ask(const MessageBox& box) override {
    port_.tell({box.text, box.title, box.icon == Icon::Critical ? Severity::Critical : Severity::Information});
    return box.defaultAnswer;
  }
  void progress(int value, int maximum, const std::string&) override { port_.progress(value, maximum); }
  void status(const std::string& text) override { port_.status(text); }
  bool cancelRequested() override { return port_.stopRequested(); }

 private:
  ExecutionPort& port_;
};

enum class Branch { Done, Cancelled };

class Execution {
 public:
  // port_ is built on outcome_.protocol; this works because outcome_ is declared before port_ and
  // is therefore constructed first.
  Execution(const DriverRequest& request, const ChannelRegistry& channels, DriverPort& port)
      : request_(request),
        channels_(channels),
        port_(port, outcome_.protocol),
        context_{request.store, request.user, request.clock} {}

  DriverOutcome run() {
    port_.status("Zahlungen senden " + shownDateTime(request_.clock));
    try {
      // With no channel, or with any channel other than T-Online, the decoder check is skipped; a
      // failed check skips execute() entirely and leaves completed false.
      if (request_.channel != Channel::TOnline || decoderReady()) execute();
    } catch (const std::exception& e) {
      // Any std::exception from the store, the disk or a channel ends the run here; its message
      // goes to the protocol and to the person instead of to the caller.
      outcome_.completed = false;
      port_.status(std::string("Fehler: ") + e.what());
      port_.tell({std::string("Die Ausführung wurde abgebrochen:\n\n") + e.what(), "Fremddatei senden ...",
                  Severity::Critical});
    }
    // Runs after success, an early return or a caught error alike.
    close();
    return std::move(outcome_);
  }

 private:
  // Checks in order the program file, the macro folder and a decoder that is already running; the
  // first check that fails tells the person and stops the run. A decoderRunning that is not set
  // counts as not running.
  bool decoderReady() {
    const DriverSettings& s = request_.settings;
    const std::string program = trimmed(s.decoderProgram);
    if (!FileExists(program)) {
      const std::string text = s.programTitle + " kann den T-Online-Decoder im Ordner: " + program + " nicht finden.";
      port_.status(text);
      port_.tell({text + kPruefen, s.programTitle, Severity::Critical});
      return false;
    }
    if (!FolderExists(trimmed(s.decoderMacroFolder))) {
      port_.status("Der T-Online-Decoder ist nicht korrekt installiert. (Makro-Ordner fehlt!)");
      port_.tell({std::string("Der T-Online-Decoder ist nicht korrekt installiert.") + kPruefen, s.programTitle,
                  Severity::Critical});
      return false;
    }
    if (channels_.tonline.decoderRunning && channels_.tonline.decoderRunning()) {
      port_.status("Der T-Online-Decoder ist bereits geladen.");
      port_.tell({"Der T-Online-Decoder ist bereits geladen und führt eventuell ein Aktion (Makro, Internet etc.) "
                  "aus. " + s.programTitle + " muss den T-Online-Decoder neu initialisieren. Schließen Sie den "
                  "T-Online-Decoder und starten den Kontoauszugsabruf erneut!",
                  "Kontoauszüge abrufen ...", Severity::Information});
      return false;
    }
    return true;
  }

  void execute() {
    port_.status("Zahlungen vorbereiten...");
    // Without a channel the payments are marked for DTA; only HBCI and T-Online have a branch
    // below, so any other channel ends after job creation with completed true.
    const Channel channel = request_.channel.value_or(Channel::DTA);
    markPayments(request_.store, request_.chosenPayments, request_.clock, channel,
                 [this](int value, int maximum) { port_.progress(value, maximum); });
    const auto jobs = createSendJobs(context_, channel, loadPlannedTotals(request_.store),
                                     [this](const ContactChoice& choice) { return port_.chooseContact(choice); });
    // nullopt means the person cancelled a contact choice; completed stays false.
    if (!jobs) {
      port_.status("Ausführung bei der Wahl des HBCI-Kontakts abgebrochen.");
      return;
    }
    Branch branch = Branch::Done;
    if (request_.channel == Channel::HBCI) {
      branch = prepareHbci();
      if (branch == Branch::Done) {
        port_.status("HBCI-Aktion ausführen.");
        runChannel(Channel::HBCI);
      }
    } else if (request_.channel == Channel::TOnline) {
      branch = prepareTOnline();
      // Once a Sparda job has set excluded_, the channel does not run at all, not even for jobs
      // prepared before it.
      if (branch == Branch::Done && !excluded_) {
        port_.status("T-Online-Aktion ausführen.");
        runChannel(Channel::TOnline);
      }
    }
    outcome_.completed = branch == Branch::Done;
  }

  // Answers true only when a stop was requested, and records the stop in the protocol.
  bool stopped() {
    if (!port_.stopRequested()) return false;
    port_.status("Ausführung abgebrochen.");
    return true;
  }

  // The DTAUS file of a job's collective orders; AusDatei names it once it is written.
  Branch prepareHbci() {
    const auto jobs = loadActiveJobs(request_.store, request_.user, Channel::HBCI);
    // Ueberweisung jobs are prepared before Lastschrift jobs, each class in the order
    // loadActiveJobs returns.
    for (JobClass jobClass : {JobClass::Ueberweisung, JobClass::Lastschrift}) {
      for (const SendJob& job : jobs) {
        if (job.jobClass != jobClass) continue;
        if (stopped()) return Branch::Cancelled;
        const std::string name = hbciJobFileName(jobClass, job.aufNr);
        const std::filesystem::path file = request_.store.folder / name;
        std::error_code ec;
        // An old file of this name is removed first, with errors ignored, so a job without
        // collective payments keeps no stale file.
        std::filesystem::remove(file, ec);
        const PaymentSelection selection = collectiveSelection(job.aufNr, jobClass);
        if (countPayments(selection) == 0) continue;
        port_.status(jobClass == JobClass::Ueberweisung ? "DTAUS-Datei erstellen ... (EUR-Überweisungen)"
                                                        : "DTAUS-Datei erstellen ... (EUR-Lastschriften)");
        writeDtausJobFile(job, jobClass, selection, file);
        auto senden = store::Database::open(request_.store, "SendenPro.mdb");
        // Only the file name is stored, because jobFrom rebuilds the path relative to the store
        // folder.
        senden->execute("update Senden set AusDatei = ? where lfdNr = ?", {name, job.lfdNr});
      }
    }
    return Branch::Done;
  }

  Branch prepareTOnline() {
    const TOnlinePreparation& tonline = channels_.tonline;
    // Without a T-Online factory, or with an incomplete preparation, nothing is prepared;
    // runChannel then either reports the missing channel or runs the unprepared jobs.
    if (!channels_.has(Channel::TOnline) || !tonline.complete()) return Branch::Done;  // runChannel says so
    const auto jobs = loadActiveJobs(request_.store, request_.user, Channel::TOnline);
    for (JobClass jobClass : {JobClass::Ueberweisung, JobClass::Lastschrift}) {
      const bool ueb = jobClass == JobClass::Ueberweisung;
      for (const SendJob& job : jobs) {
        if (job.jobClass != jobClass) continue;
        if (stopped()) return Branch::Cancelled;
        // A SPARDA-BANK job ends all preparation: the remaining jobs stay unprepared and excluded_
        // keeps the channel from running, yet the run still counts as completed.
        if (job.gruppe == "SPARDA-BANK") {
          excludeSparda();
          return Branch::Done;
        }
        const std::filesystem::path file =
            request_.store.folder / ((ueb ? "UebEUR" : "LastEUR") + std::to_string(job.aufNr) + ".TXT");
        std::error_code ec;
        std::filesystem::remove(file, ec);
        const PaymentSelection selection = classSelection(job.aufNr, jobClass);
        if (countPayments(selection) == 0) continue;

        int result = 0;
        // These two groups take the DTAUS file itself as the job file; the Bavarian savings banks
        // take it cut into 840-character lines; every other group gets a file written by the
        // T-Online side.
        if (job.gruppe == "HYPOVEREINSBANK" || job.gruppe == "DRESDNER BANK") {
          result = tonline.afterDtausFile(context_, job, file, writeDtausJobFile(job, jobClass, selection, file), port_);
        } else if (job.gruppe.find("BAYERISCHE SPARKASSEN") != std::string::npos) {
          // The scratch file is written here, then copied into the job file and deleted by
          // copyInLines.
          const std::filesystem::path scratch = request_.store.folder / "~BayDTA";
          const dtaus::Summen summen = writeDtausJobFile(job, jobClass, selection, scratch);
          copyInLines(scratch, file);
          result = tonline.afterDtausFile(context_, job, file, summen, port_);
        } else {
          result = tonline.writeJobFile(context_, job, selection, file, port_);
        }
        // 1 means the person cancelled a PIN or TAN window; the remaining jobs stay unprepared and
        // the channel does not run.
        if (result == 1) return Branch::Cancelled;
        port_.status(ueb ? "TOL-Datei erstellen ... (EUR-Überweisungen)" : "TOL-Datei erstellen ... (EUR-Lastschriften)");
      }
    }
    return Branch::Done;
  }

  void excludeSparda() {
    excluded_ = true;
    port_.tell({"Da die Sparda- und PSD-Banken den sog. ZKA-Standard nicht anbieten, wird die Ausführung von "
                "Zahlungsaufträgen von orvantis bei diesen Instituten nicht unterstützt.\r\nBitte erfragen Sie beim "
                "Kundenberater Ihrer Bank ob der neue Banking-Standard HBCI für Ihr Konto eingerichtet werden kann!",
                "Ausführen...", Severity::Exclamation});
    port_.status("Sparda- und PSD-Banken: Zahlungsaufträge werden über T-Online nicht unterstützt.");
  }

  long countPayments(const PaymentSelection& selection) {
    return store::countPayments(*store::Database::open(request_.store, "BestandPro.mdb"), selection);
  }

  // A job file is created afresh (never through a link left in its place); a failed write
  // removes it, so no half file stays behind for a channel to send.
  dtaus::Summen writeDtausJobFile(const SendJob& job, JobClass jobClass, const PaymentSelection& selection,
                                  const std::filesystem::path& file) {
    // createFreshFile runs outside the try, so if creating the file fails, the removal below does
    // not run.
    createFreshFile(file);
    try {
      WriterUi ui(port_);
      // The class decides which of the two texts is passed; the currency is always "EUR".
      return dtaus::writeDtausLogicalFile(request_.store, ui, job.aufNr, "EUR",
                                          jobClass == JobClass::Ueberweisung ? "51000" : "04000", selection, file,
                                          "");
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      throw;
    }
  }

  // The scratch DTAUS file into the job file in lines of 840 characters, then deleted.
  void copyInLines(const std::filesystem::path& scratch, const std::filesystem::path& file) {
    std::ifstream in(scratch, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    // The scratch file is deleted before the job file is written, so it is gone even when the
    // write fails.
    std::filesystem::remove(scratch, ec);
    try {
      store::OutputFile out(file, store::OutputFile::Mode::Replace);
      // Each slice of up to 840 bytes ends in CR LF; 2000 bytes give lines of 840, 840 and 320
      // characters.
      for (std::size_t pos = 0; pos < bytes.size(); pos += kBtxZeile) out.write(bytes.substr(pos, kBtxZeile) + "\r\n");
      out.close();
    } catch (...) {
      std::filesystem::remove(file, ec);
      throw;
    }
  }

  void runChannel(Channel channel) {
    const auto jobs = loadActiveJobs(request_.store, request_.user, channel);
    // Without active jobs on the channel nothing is reported, not even the missing-channel line.
    if (jobs.empty()) return;
    const std::string name(fd::storedText(channel));
    auto made = channels_.make(channel);
    // A channel without a factory only has its jobs named in the protocol; their rows keep the
    // values they were created with.
    if (!made) {
      port_.status("Der Übertragungsweg " + name +
                   " ist in dieses Programm nicht eingebaut; die Aufträge werden nicht übertragen.");
      for (const SendJob& job : jobs) port_.status(job.label() + ": Nein - Übertragung abgebrochen.");
      return;
    }
    StoreResultSink sink(request_.store, channel, request_.clock, request_.settings.statisticsMode);
    made->run(context_, jobs, port_, sink);
  }

  void close() {
    // The close time is read anew, so it can differ from the run's clock shown at the start.
    port_.status("Ausführung abgeschlossen " + shownDateTime(RunClock::now()));
    try {
      // A failed log write is only told to the person and never thrown, so run() still returns the
      // outcome.
      appendProtocolBlock(request_.store.folder, outcome_.protocol);
    } catch (const std::exception& e) {
      port_.tell({e.what(), "Fremddatei senden ...", Severity::Critical});
    }
  }

  const DriverRequest& request_;
  const ChannelRegistry& channels_;
  DriverOutcome outcome_;
  ProtocolPort port_;
  RunContext context_;
  bool excluded_ = false;
};

}  // namespace

// Each call builds a new channel from its factory; an unregistered channel gives nullptr.
std::unique_ptr<ExecutionChannel> ChannelRegistry::make(Channel channel) const {
  auto it = factories_.find(channel);
  return it == factories_.end() ? nullptr : it->second();
}

DriverOutcome runExecution(const DriverRequest& request, const ChannelRegistry& channels, DriverPort& port) {
  return Execution(request, channels, port).run();
}

std::vector<JobOutcome> activeJobOutcomes(const store::StoreConfig& config, const std::string& user) {
  auto senden = store::Database::open(config, "SendenPro.mdb");
  std::vector<JobOutcome> outcomes;
  // Unlike loadActiveJobs, this takes the jobs of every channel and also those without AuftragZa.
  for (auto rs = senden->openRecordset(
           "select * from Senden where aktiv = true and User = ? order by Bezeichnung, lfdNr", {user});
       !rs.eof(); rs.moveNext())
    outcomes.push_back({rs["Bezeichnung"].text() + ", #" + rs["KontoNr"].text() + " BLZ " + rs["BLZ"].text(),
                        rs["AuftragZa"].text(), rs["ausgefuehrt"].text(), rs["InfoAus"].text()});
  return outcomes;
}

std::string shownDateTime(const RunClock& clock) {
  const std::string& d = clock.datum;
  // Only a 10-character date is reordered, yyyy-mm-dd into dd.mm.yyyy; a date of any other length
  // is shown as stored.
  const std::string date = d.size() == 10 ? d.substr(8, 2) + "." + d.substr(5, 2) + "." + d.substr(0, 4) : d;
  return date + " " + clock.uhrzeit;
}

}  // namespace fd::execution

/*
 * Sends payment jobs over HBCI. HbciRun groups the jobs by contact, customer id, user id, medium
 * and version, and handles each group in one dialog. The dialog connects with retries, asking for
 * the PIN, optionally dialling up and initialising. Each job then sends its single orders one by
 * one and its collective order from the DTAUS file, followed by the dialog end and the takeover of
 * bank information and account data. The shared flags cancelled_ and lineBroken_ both stop further
 * orders: cancelling ends the whole run, while a broken line ends only the current contact.
 * messageStore_ decides whether evaluations go into a job's messages or are shown to the person.
 */
#include "Fremddatei/execution/hbci/HbciChannel.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/execution/hbci/Dialog.h"
#include "Fremddatei/execution/hbci/Feedback.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Money.h"

// Passed to posix_spawnp so that the dial-up and hang-up programs inherit this process's
// environment.
extern char** environ;

namespace fd::hbci {

using execution::ExecutionPort;
using execution::JobClass;
using execution::JobPayment;
using execution::JobResult;
using execution::Notice;
using execution::OrderForm;
using execution::ResultSink;
using execution::RunContext;
using execution::SendJob;
using execution::Severity;

namespace {

constexpr const char* kCrLf = "\r\n";

// Connection state of one contact.
enum class Connection { Connected = 0, Failed = 1, TryAgain = 2, Cancelled = 3 };

// The jobs of one contact travel in one dialog.
struct ContactKey {
  // Jobs equal in all five fields share one dialog; the defaulted comparison orders the map member
  // by member, so groups run sorted by contact name first.
  std::string kontakt, kundenId, benutzerkennung, speichermedium;
  int hbciVersion = 0;
  auto operator<=>(const ContactKey&) const = default;
};

struct ContactServer {
  std::string url, caFile, blz, kontoNr;
};

// What one contact's server needs beyond the job rows: address, CA file, bank code.
std::optional<ContactServer> readContact(const store::StoreConfig& config, const std::string& name) {
  // Only the first matching Kontakt row is used; no row gives nullopt, which connect treats as a
  // missing server address.
  auto db = store::Database::open(config, "orvantis Pro.mdb");
  auto rs = db->openRecordset("select * from Kontakt where HBCIKontakt = ?", {store::Value(name)});
  if (rs.eof()) return std::nullopt;
  return ContactServer{rs["URL"].text(), rs["CADatei"].text(), rs["BLZ"].text(), rs["KontoNr"].text()};
}

// Runs a configured program without a shell; true when it exits with 0.
bool runCommand(const std::string& command) {
  // Words are split at whitespace only and quotes are not interpreted; an empty command counts as
  // success.
  std::istringstream words(command);
  std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
  if (args.empty()) return true;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for the first word; a program that cannot be started counts as a
  // failure, and so does one that ends by a signal.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Status lines name the moment they were written, as the driver's own lines do.
std::string currentTime() { return execution::shownDateTime(execution::RunClock::now()); }

// Reads the whole file in binary so that its exact bytes go into the collective order's data
// element.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("DTAUS-Datei " + path.string() + " ist nicht lesbar.");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The outcome flags of one job while its orders are sent.
struct JobState {
  // sent means at least one order was accepted and failed means at least one was rejected or has
  // an unknown outcome; both together give a partial result in finishJob.
  bool sent = false;
  bool failed = false;
  std::string collectiveError;
};

// The one run over all contacts; lives for one call of run().
class HbciRun {
 public:
  HbciRun(const HbciSettings& settings, const RunContext& context, ExecutionPort& port, ResultSink& sink)
      : settings_(settings), context_(context), port_(port), sink_(sink) {}

  void run(const std::vector<SendJob>& jobs) {
    std::map<ContactKey, std::vector<const SendJob*>> groups;
    for (const auto& job : jobs)
      groups[{job.hbciKontakt, job.kundenId, job.benutzerkennung, job.speichermedium, job.hbciVersion}].push_back(&job);
    for (auto& [key, members] : groups) {
      // A stable sort keeps the input order of jobs with equal Bezeichnung.
      std::stable_sort(members.begin(), members.end(),
                       [](const SendJob* a, const SendJob* b) { return a->bezeichnung < b->bezeichnung; });
      // A failed or cancelled contact ends the run, and the groups after it get no message at all.
      if (!runContact(key, members)) break;
    }
    port_.status("Verbindung trennen... " + currentTime());
    // The hang-up runs only if a dial-up succeeded at some point in this run.
    if (dialled_ && !settings_.keepConnection) runCommand(settings_.hangUpCommand);
  }

 private:
  // False when the whole run ends here (connection failed or cancelled).
  bool runContact(const ContactKey& key, const std::vector<const SendJob*>& jobs) {
    // Starting as TryAgain enters the loop, and at least one attempt is made even when
    // connectAttempts is zero or negative; the loop repeats only while connect answers TryAgain,
    // so with 3 attempts two timeouts followed by a success connect on the third.
    Connection state = Connection::TryAgain;
    std::string reason;
    for (int attempt = 0; state == Connection::TryAgain && attempt < std::max(1, settings_.connectAttempts); ++attempt) {
      state = Connection::Connected;
      // The class-2 card reader confirmation is asked again on every attempt, and a refusal
      // cancels the run.
      if (key.speichermedium == "Chipkarte" && settings_.cardReaderClass2) {
        port_.status("Klasse 2 Funktion gewählt.");
        if (!port_.confirmLegitimation(key.kontakt)) state = Connection::Cancelled;
      }
      if (state == Connection::Connected) state = connect(key, reason);
      port_.progress(0, 0);
    }
    // Retries used up without a connection count as a failure.
    if (state == Connection::TryAgain) state = Connection::Failed;
    if (state != Connection::Connected) {
      endConnection();
      std::string text = state == Connection::Failed ? "Verbindungsaufbau abgebrochen/fehlgeschlagen."
                                                     : "HBCI-Aktion abgebrochen.";
      port_.status(text);
      if (state == Connection::Failed) port_.tell(Notice{text, settings_.hostTitle, Severity::Information});
      // Every job of the group gets the text, followed by the last reason when there is one.
      for (const SendJob* job : jobs) sink_.appendMessage(*job, reason.empty() ? text : text + kCrLf + reason);
      return false;
    }

    port_.status("Zahlungen senden ...");
    // While the jobs run, show() writes evaluations into the job messages; during connect the flag
    // is false, so the initialisation answer is shown to the person instead.
    messageStore_ = true;
    bool carryOn = true;
    for (std::size_t i = 0; i < jobs.size() && carryOn; ++i) {
      port_.progress(static_cast<int>(i), static_cast<int>(jobs.size()));
      carryOn = runJob(*jobs[i]);
    }
    messageStore_ = false;
    close(jobs);
    // A broken line ends only this contact; the next group still gets its own dialog.
    return !cancelled_;
  }

  Connection connect(const ContactKey& key, std::string& reason) {
    port_.status("Verbindungsaufbau...");
    port_.status("Daten des HBCI-Kontakts lesen...");
    auto contact = readContact(context_.store, key.kontakt);
    if (!contact || contact->url.empty()) {
      reason = "Für den HBCI-Kontakt '" + key.kontakt + "' ist keine Serveradresse hinterlegt.";
      port_.status(reason);
      return Connection::Failed;
    }
    port_.status("PIN/Passphrase Eingabe");
    auto pin = port_.askPin(execution::PinRequest{key.kontakt, contact->kontoNr, contact->blz, 1});
    // A missing or empty PIN cancels instead of failing, so no further attempt is made.
    if (!pin || pin->empty()) return Connection::Cancelled;
    port_.status("PIN/Passphrase prüfen...");

    // A failed dial-up returns Cancelled, which ends the run without the failure notice of
    // runContact; dialled_ remembers a success for the hang-up in run().
    if (!settings_.dialUpCommand.empty()) {
      if (!runCommand(settings_.dialUpCommand)) {
        port_.status("DFÜ-Verbindung...");
        port_.tell(Notice{std::string("Verbindungsaufbau fehlgeschlagen oder Abbruch durch Benutzer.") + kCrLf +
                              "Überprüfen Sie Ihre Internetverbindugseinstellungen.",
                          "Fremddatei senden ...", Severity::Critical});
        return Connection::Cancelled;
      }
      dialled_ = true;
    }

    try {
      transport_ = settings_.transport(ServerAddress{contact->url, contact->caFile, settings_.connectTimeoutMs,
                                                      settings_.answerTimeoutMs});
      // The PIN moves into the dialog, so each retry asks for it again through connect.
      dialog_ = std::make_unique<HbciDialog>(
          *transport_, DialogIdentity{contact->blz, key.benutzerkennung, key.kundenId, key.hbciVersion}, std::move(*pin));
      port_.status("Verbindungsaufbau zum Bank-Server... " + currentTime());
      BankAnswer answer = dialog_->initialise();
      Evaluation e = evaluate(answer);
      show(e);
      // An answer with errors, or a dialog the bank did not keep open, fails the contact; the
      // reason prefers the error text.
      if (e.error || !dialog_->open()) {
        reason = e.errorText.empty() ? e.segmentMessages : e.errorText;
        if (!e.segmentMessages.empty() && e.hasSegmentMessages) reason += kCrLf + e.segmentMessages;
        dialog_.reset();
        return Connection::Failed;
      }
    } catch (const TransportError& error) {
      reason = error.what();
      port_.status(reason);
      dialog_.reset();
      // Only an unreachable server or a timeout is retried; any other transport fault fails at
      // once.
      bool again = error.fault() == TransportFault::Unreachable || error.fault() == TransportFault::Timeout;
      return again ? Connection::TryAgain : Connection::Failed;
    } catch (const CodecError& error) {
      reason = std::string("Antwort des Kreditinstituts unlesbar: ") + error.what();
      port_.status(reason);
      dialog_.reset();
      return Connection::Failed;
    }

    port_.status("PIN/Passphrase ok.");
    return Connection::Connected;
  }

  // Shows or stores the evaluation as the message store says.
  void show(const Evaluation& e, const SendJob* job = nullptr) {
    // With the store on and a job, the evaluation goes into that job's messages; with the store
    // off, it is shown only when there are segment messages; with the store on and no job, only
    // the status line is written.
    if (messageStore_ && job)
      sink_.appendMessage(*job, e.meldung());
    else if (!messageStore_ && e.hasSegmentMessages)
      port_.tell(Notice{e.segmentMessages, "HBCI Rückmeldung", e.icon});
    port_.status(e.statusLine);
  }

  // The segment version of an order the bank offers, or 0 (error 20000).
  int orderVersion(const std::string& order, int highest) const {
    // Tries versions from highest down to 1 and takes the first the BPD holds; failing that, any
    // offered version, even one above highest. For example, highest 5 with the bank offering 4 and
    // 6 gives 4, and none at all gives 0.
    std::string parameter = parameterSegmentOf(order);
    for (int v = highest; v >= 1; --v)
      if (dialog_->findParameter(parameter, v) >= 0) return v;
    int any = dialog_->findParameter(parameter, 0);
    return any >= 0 ? dialog_->parameter(any).version : 0;
  }

  void setOrderingAccount(Segment& s, const SendJob& job) {
    setNamed(s, "AuftraggeberKontoverbindung1", "Kontonummer1", job.kontoNr);
    setNamed(s, "AuftraggeberKontoverbindung1", "Laenderkennzeichen1",
             job.laenderkennzeichen.empty() ? "280" : job.laenderkennzeichen);
    setNamed(s, "AuftraggeberKontoverbindung1", "Kreditinstitutcode1", job.blz);
  }

  Segment singleOrder(const SendJob& job, const JobPayment& p, const std::string& name, int version) {
    bool transfer = job.jobClass == JobClass::Ueberweisung;
    // Transfers fill the Empfaenger groups and debits the Zahlungspflichtiger groups with the
    // payment's counter account.
    std::string party = transfer ? "Empfaenger" : "Zahlungspflichtiger";
    Segment s = makeSegment(name, version);
    setOrderingAccount(s, job);
    setNamed(s, party + "Kontoverbindung1", "Kontonummer1", p.empfKontoNr);
    setNamed(s, party + "Kontoverbindung1", "Laenderkennzeichen1", "280");
    setNamed(s, party + "Kontoverbindung1", "Kreditinstitutcode1", p.empfBlz);
    setNamed(s, party + "NameEins1", "1", p.empfName);
    setNamed(s, "Zahlungsbetrag1", "Wert1", formatAmount(p.betrag.cents));
    setNamed(s, "Zahlungsbetrag1", "Waehrung1", std::string(currencyCode(p.betrag.currency)));
    // Only the first two characters of the text key are sent. Debits always get "000" as the
    // supplement; transfers with key "54" get "00" plus the fourth character of the run date, and
    // other transfer keys get none.
    std::string key = p.textschluessel.substr(0, 2);
    setNamed(s, "Textschluessel1", "1", key);
    if (!transfer)
      setNamed(s, "Textschluesselergaenzung", "1", "000");
    else if (key == "54" && context_.clock.datum.size() >= 4)
      setNamed(s, "Textschluesselergaenzung", "1", std::string("00") + context_.clock.datum[3]);
    // Empty lines are skipped but the numbering follows the index, so a third line stays Zeile3
    // when the second is empty.
    for (std::size_t i = 0; i < p.verwendungszweck.size(); ++i)
      if (p.verwendungszweck[i]) setNamed(s, "Verwendungszweck1", "Zeile" + std::to_string(i + 1), *p.verwendungszweck[i]);
    return s;
  }

  // Sends one order; nullopt when the line or the dialog broke (outcome unknown).
  std::optional<Evaluation> sendOrder(const SendJob& job, Segment order, const std::string& betrag) {
    std::optional<Secret> tan;
    // A TAN is asked only when HIPINS lists the order; declining it cancels the whole run, not
    // just this order.
    if (dialog_->tanRequired(order.id)) {
      tan = port_.askTan(execution::TanRequest{job.nameEins.empty() ? job.bezeichnung : job.nameEins, job.kontoNr,
                                               betrag,
                                               job.jobClass == JobClass::Ueberweisung ? "Überweisungen" : "Lastschriften", 1});
      if (!tan) {
        cancelled_ = true;
        port_.status("Ausführung nach TAN-Eingabe abgebrochen");
        return std::nullopt;
      }
    }
    try {
      BankAnswer answer = dialog_->send(std::move(order), tan ? tan->reveal() : std::string_view());
      Evaluation e = evaluate(answer);
      show(e, &job);
      // A dialog abort (9800) still returns the evaluation, so the order is judged by its
      // messages, while no further order is sent in this dialog.
      if (answer.dialogAborted()) lineBroken_ = true;
      return e;
    } catch (const std::exception& error) {  // TransportError, CodecError
      std::string text = std::string("Keine gültige Antwort des Kreditinstituts: ") + error.what() + kCrLf +
                         "Ob der Auftrag ausgeführt wurde, ist unbekannt. Überprüfen Sie Ihren Kontoauszug!";
      port_.status(text);
      sink_.appendMessage(job, text);
      lineBroken_ = true;
      return std::nullopt;
    }
  }

  void recordFailure(const SendJob& job, const JobPayment& p, const std::string& reason) {
    // Describes the counter party and amount in the job messages before marking the payment failed
    // with the bank's reason.
    std::string amount = formatGerman(p.betrag) + " " + std::string(currencyCode(p.betrag.currency));
    sink_.appendMessage(job, "Zahlpfl.: " + p.empfName + kCrLf + "Konto-Nr.: " + p.empfKontoNr + kCrLf +
                                 "BLZ      : " + p.empfBlz + kCrLf + "Betrag   : " + amount);
    sink_.paymentFailed(job, p.zahlungNr, reason);
  }

  // Checks for a stop request and latches it into cancelled_, so the status line is written once;
  // a broken line also stops, without counting as cancelled.
  bool stopNow() {
    if (!cancelled_ && port_.stopRequested()) {
      cancelled_ = true;
      port_.status("HBCI-Aktion abgebrochen.");
    }
    return cancelled_ || lineBroken_;
  }

  // Sends the single orders and the collective order of a job and writes its outcome.
  // False when the dialog cannot go on.
  bool runJob(const SendJob& job) {
    JobState state;
    bool transfer = job.jobClass == JobClass::Ueberweisung;
    std::string single = transfer ? "HKUEB" : "HKLAS";
    std::string collective = transfer ? "HKSUB" : "HKSLA";
    std::string singleText = transfer ? "Einzelüberweisung" : "Einzellastschrift";
    std::string collectiveText = transfer ? "Sammelüberweisung" : "Sammellastschrift";

    auto payments = execution::loadJobPayments(context_.store, job, OrderForm::Einzel);
    for (std::size_t i = 0; i < payments.size() && !stopNow(); ++i) {
      const JobPayment& p = payments[i];
      port_.progress(static_cast<int>(i + 1), static_cast<int>(payments.size()));
      port_.status(singleText + " senden ... " + job.label());
      // The version is resolved anew for each payment from the dialog's BPD.
      int version = orderVersion(single, dialog_->framing().highestOrderVersion(single));
      std::optional<Evaluation> e;
      if (version == 0) {
        e = notOffered(single);
        show(*e, &job);
      } else {
        e = sendOrder(job, singleOrder(job, p, single, version), formatGerman(p.betrag));
      }
      // nullopt after a declined TAN records nothing for the payment; after a broken line the
      // payment is marked as unknown. Both end the single orders.
      if (!e) {
        if (!cancelled_) {
          state.failed = true;
          sink_.paymentFailed(job, p.zahlungNr, "Übertragung unterbrochen; Ausführung unbekannt.");
        }
        break;
      }
      if (e->error) {
        state.failed = true;
        recordFailure(job, p, e->errorText);
      } else {
        state.sent = true;
        sink_.paymentExecuted(job, p.zahlungNr, execution::ExecutedPayment{});
      }
    }

    // The collective order goes only when the job names a DTAUS file and nothing has stopped the
    // run.
    if (!job.ausDatei.empty() && !stopNow()) {
      port_.status(collectiveText + " senden ... " + job.label());
      sendCollective(job, collective, state);
    }

    if (cancelled_ && !state.sent && !state.failed) return false;  // keeps "Übertragung abgebrochen."
    finishJob(job, state);
    return !cancelled_ && !lineBroken_;
  }

  void sendCollective(const SendJob& job, const std::string& name, JobState& state) {
    // The collective payments travel in the file as one segment; their rows give the total for the
    // TAN request and receive the outcome.
    auto payments = execution::loadJobPayments(context_.store, job, OrderForm::Sammel);
    int version = orderVersion(name, dialog_->framing().highestOrderVersion(name));
    std::optional<Evaluation> e;
    if (version == 0) {
      e = notOffered(name);
      show(*e, &job);
    } else {
      Segment s = makeSegment(name, version);
      std::string bytes;
      try {
        // An unreadable file fails the job without sending anything, and the collective payments
        // are not marked one by one.
        bytes = readFile(job.ausDatei);
      } catch (const std::exception& error) {
        state.failed = true;
        state.collectiveError = error.what();
        sink_.appendMessage(job, error.what());
        return;
      }
      // Collective orders name the ordering account from segment version 5 on (HBCI 2.2);
      // a bank that offers only older versions gets the 2.1 form without it.
      if (placeOf(name, version, "AuftraggeberKontoverbindung1", "Kontonummer1")) setOrderingAccount(s, job);
      setNamed(s, "DTADatensatz1", "1", std::move(bytes), true);
      Money total{};
      // The sum of the rows' cents, for example 10,00 and 5,50 giving 15,50, is what the TAN
      // request shows.
      for (const auto& p : payments) total.cents += p.betrag.cents;
      e = sendOrder(job, std::move(s), formatGerman(total));
    }
    if (!e) {
      if (!cancelled_) {
        state.failed = true;
        state.collectiveError = "Übertragung unterbrochen; Ausführung unbekannt.";
      }
      return;
    }
    if (e->error) {
      state.failed = true;
      state.collectiveError = e->errorText;
      // A rejected collective order fails every one of its payments with the same reason.
      for (const auto& p : payments) sink_.paymentFailed(job, p.zahlungNr, e->errorText);
      return;
    }
    state.sent = true;
    for (std::size_t i = 0; i < payments.size(); ++i) {
      port_.progress(static_cast<int>(i + 1), static_cast<int>(payments.size()));
      sink_.paymentExecuted(job, payments[i].zahlungNr, execution::ExecutedPayment{});
    }
  }

  void finishJob(const SendJob& job, const JobState& s) {
    bool withCollectiveError = !job.ausDatei.empty() && !s.collectiveError.empty();
    // Sent without failures gives Ja, sent with failures Teilweise, and everything else Nein,
    // including a job with no payments and no file.
    if (s.sent && !s.failed) {
      sink_.jobFinished(job, JobResult::Ja, "alle Zahlungen wurden übertragen.");
    } else if (s.sent) {
      sink_.jobFinished(job, JobResult::Teilweise,
                        withCollectiveError ? "Zahlungen wurden nur teilweise übertragen. Sammelüberweisung: Fehler = " +
                                                  s.collectiveError
                                            : "Zahlungen wurden nur teilweise übertragen.");
    } else {
      sink_.jobFinished(job, JobResult::Nein,
                        withCollectiveError ? "keine Zahlungen übertragen. Sammelüberweisung: Fehler = " + s.collectiveError
                                            : std::string("keine Zahlungen übertragen.") + kCrLf + s.collectiveError);
    }
  }

  void close(const std::vector<const SendJob*>& jobs) {
    port_.status("Verbindungsabbau...");
    // HKEND is sent only into an open dialog on a line that still holds; a failure there only
    // reaches the status line.
    if (dialog_ && dialog_->open() && !lineBroken_) {
      try {
        port_.status(evaluate(dialog_->end()).statusLine);
      } catch (const std::exception& error) {
        port_.status(std::string("Dialogende ohne gültige Antwort: ") + error.what());
      }
    }
    // Bank information and account data are taken over whenever a dialog exists, even after a
    // broken line.
    if (dialog_) {
      // Every job of a group shares its contact, and groups are never empty, so the first job
      // names the contact.
      keepBankInformation(jobs.front()->hbciKontakt, *dialog_);
      takeOverAccounts(*dialog_);
    }
    dialog_.reset();
    transport_.reset();
    // Only lineBroken_ is reset for the next contact; cancelled_ stays set.
    lineBroken_ = false;
  }

  // The bank's information messages belong to the contact's statement jobs ("Kontoauszug"),
  // which the host creates; the payment jobs of this module have none.
  void keepBankInformation(const std::string& kontakt, const HbciDialog& dialog) {
    if (dialog.bankInformation().empty()) return;
    auto db = store::Database::open(context_.store, "SendenPro.mdb");
    std::vector<SendJob> statementJobs;
    // Collects the active statement jobs of this contact and user; only lfdNr is filled in, as the
    // sink needs only the job's number.
    for (auto rs = db->openRecordset("select lfdNr from Senden where HBCIKontakt = ? and aktiv = true and "
                                     "Auftrag = 'Kontoauszug' and User = ? order by Bezeichnung",
                                     {kontakt, context_.user});
         !rs.eof(); rs.moveNext()) {
      SendJob job;
      job.lfdNr = static_cast<long>(rs["lfdNr"].integer());
      statementJobs.push_back(std::move(job));
    }
    for (const auto& job : statementJobs)
      for (const auto& info : dialog.bankInformation()) sink_.bankInformation(job, info.subject, info.text);
  }

  // The bank's account data: euro accounts and their limits in the ordering accounts.
  void takeOverAccounts(const HbciDialog& dialog) {
    if (dialog.accounts().empty()) return;
    auto db = store::Database::open(context_.store, "StammPro.mdb");
    for (const auto& a : dialog.accounts()) {
      // The account number and bank code are compared as numbers with the numeric columns; text
      // that atof cannot read gives 0.
      double konto = std::atof(a.kontoNr.c_str()), blz = std::atof(a.blz.c_str());
      // Only accounts still kept in DEM switch to EUR; others keep their currency.
      db->execute("update Auftraggeber set Waehrung = 'EUR' where KontoNum = ? and BLZNum = ? and Waehrung = 'DEM'",
                  {store::Value(konto), store::Value(blz)});
      // Without a limit from the bank, only the currency update applies.
      if (!a.limitCents) continue;
      db->execute(
          "update Auftraggeber set freiD1 = ?, KontolimitBetragswaehrung = 'EUR', KontoLimitArt = ?, KontoLimitTage = ? "
          "where KontoNum = ? and BLZNum = ?",
          {store::Value(toStored(Money::eur(*a.limitCents))), store::Value(a.limitKind),
           store::Value(static_cast<long long>(a.limitDays)), store::Value(konto), store::Value(blz)});
    }
  }

  void endConnection() {
    dialog_.reset();
    transport_.reset();
  }

  const HbciSettings& settings_;
  const RunContext& context_;
  ExecutionPort& port_;
  ResultSink& sink_;
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<HbciDialog> dialog_;
  bool messageStore_ = false;
  bool cancelled_ = false;
  bool lineBroken_ = false;
  bool dialled_ = false;
};

class HbciChannel : public execution::ExecutionChannel {
 public:
  // The channel keeps its own copy of the settings, which each HbciRun only references.
  explicit HbciChannel(HbciSettings settings) : settings_(std::move(settings)) {}
  Channel channel() const override { return Channel::HBCI; }
  bool supports(JobClass, OrderForm) const override { return true; }
  void run(const RunContext& context, const std::vector<SendJob>& jobs, ExecutionPort& port, ResultSink& sink) override {
    // A new HbciRun per call starts every run with all flags cleared and no dialog.
    HbciRun(settings_, context, port, sink).run(jobs);
  }

 private:
  HbciSettings settings_;
};

}  // namespace

std::unique_ptr<execution::ExecutionChannel> makeHbciChannel(const HbciSettings& settings) {
  return std::make_unique<HbciChannel>(settings);
}

}  // namespace fd::hbci

#pragma once
// The seam between the execution driver and the transfer channels (HBCI, T-Online).
//
// The driver creates the send jobs of a run in Senden, prepares their files and hands the
// active jobs of one channel to that channel's run(). The channel talks to the bank (or the
// decoder) and reports every outcome through a ResultSink at once: a payment is marked
// executed only because its channel said so, and a run that ends early keeps what was
// already reported. What the channel needs from the person at the screen (PIN, TAN,
// legitimation, messages) it asks through an ExecutionPort, which the windows, the command
// line and the tests answer.
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fremddatei/store/Channel.h"
#include "Fremddatei/store/Database.h"
#include "Fremddatei/store/Money.h"
#include "Fremddatei/store/OrderKinds.h"
#include "Fremddatei/store/Secret.h"

namespace fd::execution {

// The order class of a job (Senden.AuftragZa): the class of its payments' order kinds.
using JobClass = store::OrderClass;
std::string_view storedText(JobClass jobClass);  // "Überweisung" / "Lastschrift"
std::optional<JobClass> jobClassFromStored(std::string_view text);
// The class of a text key: "Überweisung" from 50000 on, else "Lastschrift".
inline JobClass jobClassOfKey(std::string_view textschluessel) { return store::orderClassOfKey(textschluessel); }

using store::OrderForm;
using store::ausfuehrungAls;

// The outcome of a job (Senden.ausgefuehrt).
enum class JobResult { Ja, Teilweise, Nein };
std::string_view storedText(JobResult result);

// Date and time of one execution, as written into every payment and job it touches.
struct RunClock {
  std::string datum;    // "yyyy-mm-dd", the store's date form
  std::string uhrzeit;  // "hh:mm:ss"
  static RunClock now();
};

// One active send job (a row of Senden) as the driver created it.
struct SendJob {
  long lfdNr = 0;
  long aufNr = 0;
  JobClass jobClass = JobClass::Ueberweisung;
  std::string bezeichnung, kontoNr, blz, laenderkennzeichen, bank, nameEins, nameZwei, gruppe, bereich;
  Money betrag;
  long einzel = 0;
  long sammel = 0;
  std::filesystem::path ausDatei;  // the DTAUS job file, empty when none was written
  // the HBCI contact (HBCI jobs only)
  std::string hbciKontakt, kundenId, benutzerkennung, speichermedium;
  int hbciVersion = 0;

  // Bezeichnung + ", #" + KontoNr + " BLZ " + BLZ, as status lines name a job.
  std::string label() const;
};

// One marked payment of a job with its recipient (or payer).
struct JobPayment {
  long zahlungNr = 0;
  OrderForm form = OrderForm::Sammel;
  std::string ausfuehrungAls;
  Money betrag;
  std::string textschluessel;
  std::string empfName, empfKontoNr, empfBlz;
  std::array<std::optional<std::string>, 14> verwendungszweck;  // VWZ1..VWZ14; nullopt where Null
};

// The active jobs of the user, of the given channel (Senden.Ausfuehrung), in the order of
// their Bezeichnung.
std::vector<SendJob> loadActiveJobs(const store::StoreConfig& config, const std::string& user, Channel channel);

// The marked pending payments of a job: its ordering account, its class and, when given,
// only the single or only the collective ones; in the order of ZahlungNr.
std::vector<JobPayment> loadJobPayments(const store::StoreConfig& config, const SendJob& job,
                                        std::optional<OrderForm> form = std::nullopt);

// What the module knows of the run when a channel starts.
struct RunContext {
  store::StoreConfig store;
  std::string user;
  RunClock clock;
};

enum class Severity { Information, Exclamation, Critical };

// A message for the person at the screen (a message box in the windows).
struct Notice {
  std::string text;
  std::string title = "Fremddatei senden ...";
  Severity severity = Severity::Information;
};

// What a PIN window shows: whose PIN is asked for.
struct PinRequest {
  std::string name;     // account holder or contact
  std::string kontoNr;  // "Konto-Nr. " line
  std::string bank;
  int which = 1;        // 1: PIN 1, 2: the second PIN some banks ask for
};

// What a TAN window shows: which order the TAN signs.
struct TanRequest {
  std::string name;
  std::string kontoNr;
  std::string betrag;  // formatted amount with currency
  std::string art;     // "Überweisungen" / "Lastschriften"
  int which = 1;
};

class ExecutionPort {
 public:
  virtual ~ExecutionPort() = default;
  // A status line; the driver also keeps it in the run's protocol.
  virtual void status(std::string_view line) = 0;
  virtual void progress(int value, int maximum) = 0;
  // True once the person asked the run to stop.
  virtual bool stopRequested() = 0;
  virtual void tell(const Notice& notice) = 0;
  // Empty when the person cancelled.
  virtual std::optional<Secret> askPin(const PinRequest& request) = 0;
  virtual std::optional<Secret> askTan(const TanRequest& request) = 0;
  // The chip-card legitimation window: true when the person confirmed the card is inserted.
  virtual bool confirmLegitimation(std::string_view contact) = 0;
};

// What the channel says of a payment it executed.
struct ExecutedPayment {
  std::string grund = "Zahlung übertragen.";
  std::string verbrauchteTan;  // the TAN used (T-Online), empty otherwise
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void paymentExecuted(const SendJob& job, long zahlungNr, const ExecutedPayment& details) = 0;
  // The payment stays pending; grund is the bank's reason.
  virtual void paymentFailed(const SendJob& job, long zahlungNr, std::string_view grund) = 0;
  // Appends a message to the job's Meldungen row (lines joined by CR LF).
  virtual void appendMessage(const SendJob& job, std::string_view text) = 0;
  // A bank information message (HIKIM) for the job.
  virtual void bankInformation(const SendJob& job, std::string_view betreff, std::string_view text) = 0;
  virtual void jobFinished(const SendJob& job, JobResult result, std::string_view infoAus) = 0;
};

class ExecutionChannel {
 public:
  virtual ~ExecutionChannel() = default;
  virtual Channel channel() const = 0;
  virtual bool supports(JobClass jobClass, OrderForm form) const = 0;
  // Runs the jobs (the run's active jobs of this channel). Every outcome goes to the sink
  // as soon as it is known; a job never reported finished keeps "Nein" and "Übertragung
  // abgebrochen." as the driver created it. Faults of the bank or the line are outcomes,
  // not exceptions; an exception means the module itself failed (database, disk).
  virtual void run(const RunContext& context, const std::vector<SendJob>& jobs, ExecutionPort& port,
                   ResultSink& sink) = 0;
};

}  // namespace fd::execution

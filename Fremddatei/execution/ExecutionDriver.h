#pragma once
// The execution driver: one execution from the chosen payments to the channel's last word.
// It checks the T-Online decoder, marks the payments the person chose, creates one send
// job per ordering account and order class, prepares the files the jobs need (DTAUS job
// files of collective orders; the T-Online job files), hands the jobs to their channel and
// keeps the run's protocol, which it appends to "rida.log" at the end.
//
// The driver has no screen: the window f_AusAktionZa, the command line and the tests answer
// its questions through a DriverPort, and it may run on a worker thread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fremddatei/dtaus/DtausReader.h"
#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/mZahlungenAus.h"

namespace fd::execution {

// What the driver asks beyond what a channel asks: the contact of an account that several
// HBCI contacts reach (f_Kontakte).
class DriverPort : public ExecutionPort {
 public:
  // The index of the chosen contact; nullopt when the person cancelled.
  virtual std::optional<std::size_t> chooseContact(const ContactChoice& choice) = 0;
};

// The parts of preparing T-Online jobs that belong to the T-Online channel. Each returns 1
// when the person cancelled (PIN or TAN window), else 0.
struct TOnlinePreparation {
  // Writes the job file of an ordinary bank from the job's payments (selection) with its
  // TOL row and TAN.
  std::function<int(const RunContext&, const SendJob&, const PaymentSelection&, const std::filesystem::path& jobFile,
                    ExecutionPort&)>
      writeJobFile;
  // After a DTAUS file became the job file (banks that take DTAUS): the TAN and TOL row.
  std::function<int(const RunContext&, const SendJob&, const std::filesystem::path& jobFile, const dtaus::Summen&,
                    ExecutionPort&)>
      afterDtausFile;
  // True while the decoder program runs already (its main window exists).
  std::function<bool()> decoderRunning;

  bool complete() const { return writeJobFile && afterDtausFile; }
};

// The channels this program has: each made by its factory when a run needs it. A channel
// without a factory is not built into this program; its jobs stay unexecuted.
class ChannelRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ExecutionChannel>()>;
  void add(Channel channel, Factory factory) { factories_[channel] = std::move(factory); }
  bool has(Channel channel) const { return factories_.count(channel) != 0; }
  std::unique_ptr<ExecutionChannel> make(Channel channel) const;

  TOnlinePreparation tonline;

 private:
  std::map<Channel, Factory> factories_;
};

struct DriverSettings {
  std::string decoderProgram;      // start-command field 7
  std::string decoderMacroFolder;  // field 8, ending in a separator
  std::string programTitle = "orvantis";
  bool statisticsMode = false;     // executed payments are kept as "ausgeführt"
};

struct DriverRequest {
  store::StoreConfig store;
  std::string user;
  std::optional<Channel> channel;     // the execution channel; none runs no channel branch
  std::vector<long> chosenPayments;   // ZahlungNr of the rows selected in the import window
  DriverSettings settings;
  RunClock clock = RunClock::now();   // date and time of this execution
};

struct DriverOutcome {
  bool completed = false;              // the channel branch ran to its end
  std::vector<std::string> protocol;   // the status lines, as appended to the log
};

// Runs the whole execution and then closes it (status "Ausführung abgeschlossen ...",
// protocol appended to the log). Errors of the store or of a file end the step with their
// message in the protocol and a message to the person; they are not thrown.
DriverOutcome runExecution(const DriverRequest& request, const ChannelRegistry& channels, DriverPort& port);

// One active job of the user after a run, as the result overview lists it.
struct JobOutcome {
  std::string label;        // Bezeichnung, #KontoNr BLZ BLZ
  std::string auftragZa;    // "Überweisung" / "Lastschrift"
  std::string ausgefuehrt;  // "Ja", "Teilweise", "Nein"
  std::string infoAus;
};
std::vector<JobOutcome> activeJobOutcomes(const store::StoreConfig& config, const std::string& user);

// "dd.mm.yyyy hh:mm:ss" of the clock, as the status lines show it.
std::string shownDateTime(const RunClock& clock);

}  // namespace fd::execution

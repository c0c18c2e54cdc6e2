#pragma once
// The HBCI channel: per HBCI contact of the run one dialog with the bank, in it the single
// orders of every job segment by segment and its collective orders with their DTAUS
// file; every answer becomes messages of the job, every confirmed payment is marked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/hbci/Transport.h"

namespace fd::hbci {

struct HbciSettings {
  // A class-2 card reader is set up: chip-card contacts show the legitimation window
  // before each connection attempt.
  bool cardReaderClass2 = false;
  // The dial-up step: a program (and its arguments, split at blanks, no shell) run before
  // the dialog; empty = nothing to dial. Its exit status 0 means connected.
  std::string dialUpCommand;
  std::string hangUpCommand;    // run at the end unless keepConnection
  bool keepConnection = false;
  long connectTimeoutMs = 15000;
  long answerTimeoutMs = 120000;
  int connectAttempts = 3;      // attempts while the line says "try again"
  // The host program's title, for the message that ends a failed connection.
  std::string hostTitle = "orvantis";
  // How a dialog reaches its bank; HTTPS by default (tests may route elsewhere).
  std::function<std::unique_ptr<Transport>(const ServerAddress&)> transport = makeHttpsTransport;
};

std::unique_ptr<execution::ExecutionChannel> makeHbciChannel(const HbciSettings& settings);

}  // namespace fd::hbci

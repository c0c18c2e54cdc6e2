#pragma once
// Turning one bank answer into what the person reads: the overall message, the segment
// messages joined into one line, the per-order blocks with the faulty element named, the
// status line and whether the order counts as failed.
#include <string>
#include <vector>

#include "Fremddatei/execution/ExecutionChannel.h"
#include "Fremddatei/execution/hbci/Dialog.h"

namespace fd::hbci {

struct Evaluation {
  int code = 0;
  execution::Severity icon = execution::Severity::Information;
  std::string overall;          // text + " (" + four-digit code + ")"
  std::string segmentMessages;  // "…; …", or "Keine Rückmeldung vom Kreditinstitut!"
  bool hasSegmentMessages = false;
  std::string statusLine;
  bool error = false;           // the order error state
  bool warning3060 = false;
  std::string errorText;        // the reason a failed order records
  std::vector<std::string> orderBlocks;  // "Auftrag 'HKUEB':" CR LF + the formatted messages

  // The text kept in the job's Meldungen: the segment messages and the order blocks.
  std::string meldung() const;
};

Evaluation evaluate(const BankAnswer& answer);

// "Dieser Geschäftsvorfall wird vom HBCI Banksystem nicht unterstützt." with code 20000,
// evaluated like a bank answer.
Evaluation notOffered(const std::string& order);

// "text (0020)".
std::string withCode(const std::string& text, int code);

}  // namespace fd::hbci

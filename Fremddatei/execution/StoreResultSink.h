#pragma once
// The driver's ResultSink: records each word of a channel in the store at once, so that a
// run that ends early (killed, line dropped) keeps every payment the bank confirmed and
// never sends it again.
#include "Fremddatei/execution/ExecutionChannel.h"

namespace fd::execution {

class StoreResultSink : public ResultSink {
 public:
  // statisticsMode: executed payments are kept for the host's statistics ("ausgeführt")
  // instead of "ausfremd".
  StoreResultSink(store::StoreConfig config, Channel channel, RunClock clock, bool statisticsMode);

  void paymentExecuted(const SendJob& job, long zahlungNr, const ExecutedPayment& details) override;
  void paymentFailed(const SendJob& job, long zahlungNr, std::string_view grund) override;
  void appendMessage(const SendJob& job, std::string_view text) override;
  void bankInformation(const SendJob& job, std::string_view betreff, std::string_view text) override;
  void jobFinished(const SendJob& job, JobResult result, std::string_view infoAus) override;

 private:
  store::StoreConfig config_;
  Channel channel_;
  RunClock clock_;
  bool statisticsMode_;
};

}  // namespace fd::execution

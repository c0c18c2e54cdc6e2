#pragma once
// A channel that answers from a script instead of a bank: every marked payment of a job
// goes through unless the script refuses it, and the line can be made to drop before a
// given job. Tests run the driver and the windows through it.
#include <map>
#include <optional>
#include <string>

#include "Fremddatei/execution/ExecutionChannel.h"

namespace fd::execution {

class ScriptedChannel : public ExecutionChannel {
 public:
  explicit ScriptedChannel(Channel channel = Channel::HBCI) : channel_(channel) {}

  // The bank refuses this payment with the reason given.
  void refuse(long zahlungNr, std::string reason) { refused_[zahlungNr] = std::move(reason); }
  // The line drops before the job at this position of the run (0 = the first job).
  void dropBeforeJob(std::size_t position) { dropBefore_ = position; }

  Channel channel() const override { return channel_; }
  bool supports(JobClass, OrderForm) const override { return true; }
  void run(const RunContext& context, const std::vector<SendJob>& jobs, ExecutionPort& port,
           ResultSink& sink) override;

  // The jobs the last run was given, in order.
  const std::vector<SendJob>& jobsSeen() const { return jobsSeen_; }

 private:
  Channel channel_;
  std::map<long, std::string> refused_;
  std::optional<std::size_t> dropBefore_;
  std::vector<SendJob> jobsSeen_;
};

}  // namespace fd::execution

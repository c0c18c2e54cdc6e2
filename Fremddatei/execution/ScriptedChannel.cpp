/*
 * Plays a bank without a line: each payment of a job is reported to the sink as executed, or as
 * failed with the scripted reason. The job then closes with Ja, Teilweise or Nein, and a scripted
 * drop ends the whole run with a status line.
 */
#include "Fremddatei/execution/ScriptedChannel.h"

namespace fd::execution {

void ScriptedChannel::run(const RunContext& context, const std::vector<SendJob>& jobs, ExecutionPort& port,
                          ResultSink& sink) {
  jobsSeen_ = jobs;
  for (std::size_t position = 0; position < jobs.size(); ++position) {
    const SendJob& job = jobs[position];
    // With dropBeforeJob(1), job 0 runs fully; the run then returns at job 1, and neither it nor
    // any later job gets jobFinished.
    if (dropBefore_ && position >= *dropBefore_) {
      port.status("Verbindungsaufbau abgebrochen/fehlgeschlagen.");
      return;
    }
    bool sent = false, failed = false;
    for (const JobPayment& payment : loadJobPayments(context.store, job)) {
      // A stop leaves the current job without jobFinished.
      if (port.stopRequested()) return;
      auto refusal = refused_.find(payment.zahlungNr);
      if (refusal == refused_.end()) {
        sink.paymentExecuted(job, payment.zahlungNr, {});
        sent = true;
      } else {
        sink.paymentFailed(job, payment.zahlungNr, refusal->second);
        sink.appendMessage(job, payment.empfName + ": " + refusal->second);
        failed = true;
      }
    }
    // A job with no payments at all is finished as Nein.
    if (sent && !failed)
      sink.jobFinished(job, JobResult::Ja, "alle Zahlungen wurden übertragen.");
    else if (sent)
      sink.jobFinished(job, JobResult::Teilweise, "Zahlungen wurden nur teilweise übertragen.");
    else
      sink.jobFinished(job, JobResult::Nein, "keine Zahlungen übertragen.");
  }
}

}  // namespace fd::execution

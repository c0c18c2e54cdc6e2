#pragma once
// f_AusAktionZa ("Ausführen"): one execution while the window is open. On its first
// showing it starts the driver on a worker thread; the status line (Label9) and the
// "Protokoll" list (List1) follow the run, "&Abbrechen" asks the run to stop, and the
// window closes itself when the run is over (the protocol is in "rida.log" then).
#include <QDialog>
#include <atomic>
#include <exception>
#include <thread>

#include "Fremddatei/execution/ExecutionDriver.h"
#include "Fremddatei/execution/ui/QtDriverPort.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace fd::execution::ui {

class f_AusAktionZa : public QDialog {
  Q_OBJECT
 public:
  f_AusAktionZa(DriverRequest request, const ChannelRegistry& channels, QWidget* parent = nullptr);
  ~f_AusAktionZa() override;

  // Whether the window closes itself at the end of the run (tests and screenshots keep it).
  void setCloseWhenDone(bool close) { closeWhenDone_ = close; }

  bool running() const { return running_; }
  // The outcome once the run is over.
  const DriverOutcome& outcome() const { return outcome_; }

 signals:
  void runFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void start();
  // On the window thread when the worker is done; failure: what the driver let through.
  void finish(DriverOutcome outcome, std::exception_ptr failure);
  void stop();

  DriverRequest request_;
  const ChannelRegistry& channels_;
  QtDriverPort port_;
  DriverOutcome outcome_;
  bool started_ = false;
  bool running_ = false;
  std::atomic<bool> workerEnded_{false};  // the worker has posted its outcome and ends
  bool closeWhenDone_ = true;

  QLabel* label9_ = nullptr;
  QTableWidget* list1_ = nullptr;
  QProgressBar* panel_ = nullptr;
  QPushButton* command1_ = nullptr;
  std::jthread worker_;
};

}  // namespace fd::execution::ui

#pragma once
// The driver's questions answered by windows. The driver runs on a worker thread; every
// question is carried over to the window thread and waits there for its answer (PIN, TAN,
// contact and legitimation windows, message boxes), so the driver window stays live.
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>

#include "Fremddatei/execution/ExecutionDriver.h"

namespace fd::execution::ui {

class QtDriverPort : public DriverPort {
 public:
  // window: the parent of every dialog and the object whose thread answers.
  explicit QtDriverPort(QWidget* window);

  // What the driver window shows of the run (called on the window thread).
  std::function<void(const QString& line)> onStatus;
  std::function<void(int value, int maximum)> onProgress;

  // "Abbrechen": the driver and the channel stop at their next safe point.
  void requestStop() { stop_ = true; }

  void status(std::string_view line) override;
  void progress(int value, int maximum) override;
  bool stopRequested() override { return stop_; }
  void tell(const Notice& notice) override;
  std::optional<Secret> askPin(const PinRequest& request) override;
  std::optional<Secret> askTan(const TanRequest& request) override;
  bool confirmLegitimation(std::string_view contact) override;
  std::optional<std::size_t> chooseContact(const ContactChoice& choice) override;

 private:
  QPointer<QWidget> window_;
  std::atomic<bool> stop_{false};
};

}  // namespace fd::execution::ui

#pragma once
// The windows' answer to the core's questions: real message boxes over the given parent,
// shown on the window thread. Long work does not run here: WorkerRun puts it on a worker
// thread, brings its questions to this port and its progress to the window, and carries
// the window's "Abbrechen" to it as a stop.
#include <QPointer>
#include <QWidget>

#include "Fremddatei/session/UiPort.h"

namespace fd {

class QtUiPort : public UiPort {
 public:
  explicit QtUiPort(QWidget* parent) : parent_(parent) {}

  Answer ask(const MessageBox& box) override;
  // What runs on the window thread is short: no bar, no status line, nothing to stop.
  void progress(int /*value*/, int /*maximum*/, const std::string& /*bar*/ = {}) override {}
  void status(const std::string& /*text*/) override {}
  bool cancelRequested() override { return false; }

 private:
  QPointer<QWidget> parent_;
};

}  // namespace fd

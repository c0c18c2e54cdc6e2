#pragma once
// The windows' answer to the core's questions: real message boxes over the given parent,
// progress on an optional bar, status on an optional label, and a cancel flag that a
// window's "Abbrechen" sets while a run is going.
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "Fremddatei/session/UiPort.h"

class QWidget;

namespace fd {

class QtUiPort : public UiPort {
 public:
  explicit QtUiPort(QWidget* parent) : parent_(parent) {}

  Answer ask(const MessageBox& box) override;
  void progress(int value, int maximum, const std::string& bar = {}) override;
  void status(const std::string& text) override;
  bool cancelRequested() override;

  void setProgressBar(QProgressBar* bar) { bar_ = bar; }
  void setStatusLabel(QLabel* label) { label_ = label; }
  void requestCancel() { cancel_ = true; }
  void resetCancel() { cancel_ = false; }

 private:
  QPointer<QWidget> parent_;
  QPointer<QProgressBar> bar_;
  QPointer<QLabel> label_;
  bool cancel_ = false;
};

}  // namespace fd
